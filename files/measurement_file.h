// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing measurement files (*.cor): the dates and times, the
// parameter and result records, the protocol, the eight screen curves and the
// four accumulated spectra of one measurement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "acq/measurement_state.h"
#include "files/measurement_layout.h"

namespace lc {

// Results of ladspeichname and ladspeichmesserg.
inline constexpr int kMessOk = 0;
inline constexpr int kMessBadName = -1;     // the name does not end in "cor"
inline constexpr int kMessCannotOpen = -2;  // no such file, or it cannot be opened or created
inline constexpr int kMessTruncated = -3;   // shorter than its records and spectra
inline constexpr int kMessForeign = -4;     // records no measurement could hold
inline constexpr int kMessWriteFailed = -5;
inline constexpr int kMessNoSpectra = -6;  // the spectrum buffers do not hold what palaS describes

// A short English description of a result, for logs and the command line.
const char* messFileResultText(int result);

// uclasp 0: checks a name before reading; kMessOk when it ends in "cor" in any
// case and the file can be opened, kMessBadName or kMessCannotOpen otherwise.
// uclasp != 0: checks that the file's folder takes a new file, creating
// nothing; kMessOk, or kMessCannotOpen.
int ladspeichname(uint8_t uclasp, const std::filesystem::path& cname);

// A measurement file decoded and checked, not yet shown: a front end or a
// batch worker reads it without a window or a program state. The records are
// as stored except that the sampling and view state of the run that made the
// spectra win over later edits, and every stored index, zoom and stretch
// factor and three-point delay lies within the spectra.
struct StoredMeasurement {
    MessFileHeader header{};
    std::vector<float> spectra;  // fspec1, fspec2, fspec12real, fspec12imag, spectrumLength() each

    std::size_t spectrumLength() const;
};

// Decodes a whole file image or reads a file; kMessOk, or the error of
// ladspeichmesserg with `out` unchanged. Bytes beyond the spectra are ignored.
int decodeMeasurement(const void* data, std::size_t size, StoredMeasurement& out);
int readMeasurementFile(const std::filesystem::path& cname, StoredMeasurement& out);

// The file image of the measurement in memory; kMessOk or kMessNoSpectra.
int encodeMeasurement(MeasurementState& st, std::string& bytes);

// Makes a decoded measurement the one in memory (the part of ladspeichmesserg
// after the checks; it cannot fail).
void applyMeasurement(MeasurementState& st, const StoredMeasurement& m);

// uclasp != 0 writes the measurement in memory; the file is replaced as a
// whole, so an interrupted save leaves the old file as it was.
//
// uclasp 0 reads a measurement: readMeasurementFile, then applyMeasurement.
// The file is checked completely before anything in memory changes; on any error the measurement in memory stays as it was.
// On success the records, the protocol and the spectra are replaced, the
// buffers are set up again for the stored transform length, the running
// board status stays in ucsteuer[steuer::kBoardStatus], ucsteuer[steuer::kSaveState] = steuer::kLoaded and ucsteuer[steuer::kRunState] = steuer::kRunFromFile
// in both parameter records. The curves are laid out afresh for this
// program's screen, keep its pens and brush, and take their zoom state, data
// windows, cursors and excluded bands from the file. The caller then applies one zoom-out step to the curves and
// recomputes the correlation and the results.
int ladspeichmesserg(MeasurementState& st, uint8_t uclasp, const std::filesystem::path& cname);

}  // namespace lc
