// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/sound_card_failure.h"

namespace lc {

// Builds failure records and puts them into English. cardFailure sets the card's name before the
// reason and also keeps it alone, and describe adds that combined detail in brackets to a phrase
// chosen by the kind of error.
SoundCardFailure cardFailure(SoundCardError error, const std::string& card, const std::string& why) {
    return {error, card + ": " + why, card};
}

std::string describe(const SoundCardFailure& failure) {
    const char* what = "";
    switch (failure.error) {
        case SoundCardError::kNone: return {};
        case SoundCardError::kNoCard: what = "no such sound card or it cannot be opened"; break;
        case SoundCardError::kOneChannel: what = "the sound card captures one channel only; two are needed"; break;
        case SoundCardError::kRefused: what = "the sound card refuses two-channel capture"; break;
        case SoundCardError::kOverrun: what = "samples were lost (overrun): the block was read too late"; break;
        case SoundCardError::kCardGone: what = "the sound card is gone (unplugged?)"; break;
        case SoundCardError::kStopped: what = "the sound card stopped delivering samples"; break;
        case SoundCardError::kWriteFailed: what = "the sound card refused the samples to play"; break;
    }
    // A kRefused failure of hw:1 with the reason "no rate" reads "the sound card refuses
    // two-channel capture (hw:1: no rate)".
    return std::string(what) + " (" + failure.detail + ")";
}

}  // namespace lc
