// Reading and writing measurement files (*.cor): the dates and times, the
// parameter and result records, the protocol, the eight screen curves and the
// four accumulated spectra of one measurement.
#pragma once

#include <cstdint>
#include <filesystem>

#include "acq/measurement_state.h"

namespace lc {

// Results of ladspeichname and ladspeichmesserg.
inline constexpr int kMessOk = 0;
inline constexpr int kMessBadName = -1;     // the name does not end in "cor"
inline constexpr int kMessCannotOpen = -2;  // no such file, or it cannot be opened or created
inline constexpr int kMessTruncated = -3;   // shorter than its records and spectra
inline constexpr int kMessForeign = -4;     // records no measurement could hold
inline constexpr int kMessWriteFailed = -5;
inline constexpr int kMessNoSpectra = -6;   // the spectrum buffers do not hold what palaS describes

// A short English description of a result, for logs and the command line.
const char* messFileResultText(int result);

// uclasp 0: checks a name before reading; kMessOk when it ends in "cor" in any
// case and the file can be opened, kMessBadName or kMessCannotOpen otherwise.
// uclasp != 0: prepares writing by creating a missing file empty; kMessOk, or
// kMessCannotOpen when the file neither exists nor can be created.
int ladspeichname(uint8_t uclasp, const std::filesystem::path& cname);

// uclasp != 0 writes the measurement in memory; the file is replaced as a
// whole, so an interrupted save leaves the old file as it was.
//
// uclasp 0 reads a measurement. The file is checked completely before anything
// in memory changes; on any error the measurement in memory stays as it was.
// On success the records, the protocol and the spectra are replaced, the
// buffers are set up again for the stored transform length, the running
// board status stays in ucsteuer[steuer::kBoardStatus], ucsteuer[steuer::kSaveState] = steuer::kLoaded and ucsteuer[steuer::kRunState] = steuer::kRunFromFile
// in both parameter records. The curves are laid out afresh for this
// program's screen, keep its pens and brush, and take their zoom state, data
// windows, cursors and excluded bands from the file. The caller then applies one zoom-out step to the curves and
// recomputes the correlation and the results.
int ladspeichmesserg(MeasurementState& st, uint8_t uclasp, const std::filesystem::path& cname);

}  // namespace lc
