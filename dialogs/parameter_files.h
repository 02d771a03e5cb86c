// SPDX-License-Identifier: GPL-3.0-or-later
// The two parameter sets in the program folder: the standard set cwparast.dat
// and the individual set cwparain.dat. A set file is 54 bytes: the 50 option
// bytes of the parameter record that was saved, then freqmanuell as a
// little-endian float.
#pragma once

#include <cstdint>
#include <filesystem>

#include "records/program_files.h"
#include "dsp/dsp_state.h"

namespace lc {

inline constexpr const char* kStandardParameterFile = "cwparast.dat";
inline constexpr const char* kIndividualParameterFile = "cwparain.dat";
inline constexpr std::size_t kParameterFileBytes = 54;

// Results of ladspeichpara.
inline constexpr int kParaOk = 0;
inline constexpr int kParaCannotOpen = -1;
inline constexpr int kParaTooShort = -2;  // fewer than 54 bytes: nothing is taken over
inline constexpr int kParaWriteFailed = -3;
inline constexpr int kParaDamaged = -4;  // an option code or a frequency no program writes

// The option bytes a parameter set brings back when it is read; the others
// (sections, views, run and workflow state, tables) keep their values.
inline constexpr int kParameterSetBytes[] = {3, 6, 9, 10, 12, 17, 24, 26, 27, 38};

// uclasp 0 reads `cname` into `pa` and freqmanuell; on any error neither
// changes. A set whose option bytes hold codes outside their choices or whose
// frequency is not a finite number is refused as damaged. uclasp != 0 writes the option bytes of `pa` and freqmanuell,
// replacing the file as a whole.
int ladspeichpara(AnalysisScalars& st, uint8_t uclasp, const std::filesystem::path& cname, TParameterStruct& pa);

// verzeichnis + the file name of the standard (individual = false) or
// individual set.
std::filesystem::path parameterFilePath(const ProgramFiles& st, bool individual);

// At start-up: writes a missing standard set from parameterStruct with
// ucsteuer[steuer::kParameterSet] = 0 and a missing individual set with ucsteuer[steuer::kParameterSet] = 1, then
// reads the individual set into parameterStruct. Returns the result of that
// read.
int loadStartParameterSets(DspState& st, const ProgramFiles& files);

}  // namespace lc
