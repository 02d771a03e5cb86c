// SPDX-License-Identifier: GPL-3.0-or-later
// Measurement files (*.cor): any bytes decode to a checked measurement or a
// clear error; one that loads saves and loads again to the same file, and is
// exported as export does. Its evaluation, the recomputation and the
// automatic band search (a hundred evaluations of one file), has a harness
// of its own (frequency_analysis), so that this one goes deep into the file.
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

    fuzz::require(!curvesCsv(*st).empty());
    return 0;
}
