// SPDX-License-Identifier: GPL-3.0-or-later
// A print command's job run on a given printer or PDF writer, the same
// pages as a PDF document in memory (the measurement report), or on a
// printer named by the user.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>

#include "acq/measurement_state.h"

class QPagedPaintDevice;

namespace lc {

// The print command without its dialog: the print kind `job`, the
// correlation results the protocol needs, then the job's pages on `device`.
// Returns the pages printed, or -1 when the device cannot be painted on.
int32_t printMeasurement(MeasurementState& st, uint8_t job, QPagedPaintDevice& device);

// The job's pages as a PDF document on A4 with 5 mm margins; empty when the
// document could not be made.
QByteArray pdfReport(MeasurementState& st, uint8_t job);

// The job's pages on the installed printer `name`.
enum class PrinterOutcome { kPrinted, kNoSuchPrinter, kNotPrinted };
PrinterOutcome printOnPrinter(MeasurementState& st, uint8_t job, const std::string& name);

}  // namespace lc
