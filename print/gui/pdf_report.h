// A print command's job run on a given printer or PDF writer, and the same
// pages as a PDF document in memory (the measurement report).
#pragma once

#include <QByteArray>
#include <cstdint>

#include "app/program_state.h"

class QPagedPaintDevice;

namespace lc {

// The print command without its dialog: the print kind `job`, the
// correlation results the protocol needs, then the job's pages on `device`.
// Returns the pages printed, or -1 when the device cannot be painted on.
int32_t printMeasurement(ProgramState& st, uint8_t job, QPagedPaintDevice& device);

// The job's pages as a PDF document on A4 with 5 mm margins; empty when the
// document could not be made.
QByteArray pdfReport(ProgramState& st, uint8_t job);

}  // namespace lc
