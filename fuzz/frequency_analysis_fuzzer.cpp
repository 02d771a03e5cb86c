// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation of any stored measurement (*.cor) that loads: recomputed
// as evaluate does, then the automatic band search chooses a band and
// evaluates the file with it, and the result saves, as evaluate
// --auto-filter does, whatever the file's records and spectra hold.
#include "app/frequency_analysis_command.h"
#include "app/measurement_io.h"
#include "files/measurement_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    StoredMeasurement m;
    if (decodeMeasurement(data, size, m) != kMessOk) return 0;
    // Loading replaces everything a file holds, so the state is reused.
    static auto st = fuzz::headlessState();
    applyMeasurement(*st, m);
    recomputeMeasurement(*st);
    st->palaS = st->parameterStruct;
    st->erlaS = st->ergebnisStruct;
    frequenzanalyse(*st);
    std::string analysed;
    fuzz::require(encodeMeasurement(*st, analysed) == kMessOk);
    return 0;
}
