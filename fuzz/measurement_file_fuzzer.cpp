// SPDX-License-Identifier: GPL-3.0-or-later
// Measurement files (*.cor): any bytes decode to a checked measurement or a
// clear error; one that loads saves and loads again to the same file, and is
// evaluated, exported and filtered automatically as evaluate and export do.
#include "app/frequency_analysis_command.h"
#include "app/measurement_io.h"
#include "files/curve_export.h"
#include "files/measurement_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    StoredMeasurement m;
    if (decodeMeasurement(data, size, m) != kMessOk) return 0;
    // Loading replaces everything a file holds, so the states are reused.
    static auto st = fuzz::headlessState();
    static auto st2 = fuzz::headlessState();
    applyMeasurement(*st, m);
    std::string saved;
    fuzz::require(encodeMeasurement(*st, saved) == kMessOk);

    StoredMeasurement again;
    fuzz::require(decodeMeasurement(saved.data(), saved.size(), again) == kMessOk);
    applyMeasurement(*st2, again);
    std::string savedAgain;
    fuzz::require(encodeMeasurement(*st2, savedAgain) == kMessOk);
    fuzz::require(saved == savedAgain);

    // What the commands do with a loaded file, in a state of its own as
    // each command has: export its curves, recompute it, and let the
    // automatic analysis choose the band and save the result.
    auto evaluated = fuzz::headlessState();
    applyMeasurement(*evaluated, m);
    fuzz::require(!curvesCsv(*evaluated).empty());
    recomputeMeasurement(*evaluated);
    evaluated->palaS = evaluated->parameterStruct;
    evaluated->erlaS = evaluated->ergebnisStruct;
    frequenzanalyse(*evaluated);
    std::string analysed;
    fuzz::require(encodeMeasurement(*evaluated, analysed) == kMessOk);
    return 0;
}
