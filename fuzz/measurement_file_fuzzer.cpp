// Measurement files (*.cor): any bytes decode to a checked measurement or a
// clear error; one that loads saves and loads again to the same file.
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
    return 0;
}
