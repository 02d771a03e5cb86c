// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/measurement_source_text.h"

#include "records/steuer.h"
#include "records/text_ids.h"

namespace lc {

int32_t measurementSourceText(uint8_t source) {
    switch (source) {
        case steuer::kSourceBoard: return text::kInputBoard;
        case steuer::kSourceSoundCard: return text::kInputSoundCard;
        case steuer::kSourceRecording: return text::kSourceRecording;
        default: return text::kSourceSimulated;
    }
}

bool measuredNothing(const TParameterStruct& pa) {
    // Files and start-ups from before the source was kept may hold no pass
    // and still a curve of their own (the built-in test signal).
    return pa.imittelungen == 0 && pa.ucsteuer[steuer::kMeasurementSource] != steuer::kSourceUnrecorded;
}

}  // namespace lc
