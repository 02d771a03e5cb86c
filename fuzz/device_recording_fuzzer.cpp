// SPDX-License-Identifier: GPL-3.0-or-later
// The handheld's index and recordings: any bytes give 26 slots and either a
// recording taken over or a refusal; a recording taken over is saved as a
// measurement file that loads.
#include "acq/device_recording.h"
#include "files/measurement_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    const auto slots = parseRecordingIndex(data, size);
    for (const RecordingSlot& slot : slots)
        if (slot.used) fuzz::require(slot.day >= 1 && slot.day <= 31);

    static auto st = fuzz::headlessState();  // a take-over replaces what it uses
    if (!takeOverRecording(*st, data, size, size % 2 == 0)) return 0;
    st->palaS = st->parameterStruct;
    std::string saved;
    fuzz::require(encodeMeasurement(*st, saved) == kMessOk);
    StoredMeasurement loaded;
    fuzz::require(decodeMeasurement(saved.data(), saved.size(), loaded) == kMessOk);
    return 0;
}
