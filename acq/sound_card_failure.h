// SPDX-License-Identifier: GPL-3.0-or-later
// Why a sound card does not deliver: what the program tells the user and how
// the measurement goes on after it.
#pragma once

#include <string>

namespace lc {

enum class SoundCardError {
    kNone = 0,
    kNoCard,       // no such PCM, or it cannot be opened (busy, no permission)
    kOneChannel,   // the card captures one channel only
    kRefused,      // the card accepts none of the formats or rates asked
    kOverrun,      // samples were lost (-EPIPE): the program read too late
    kCardGone,     // the card disappeared (-ENODEV: a USB card unplugged)
    kStopped,      // the card stopped delivering samples
    kWriteFailed,  // playback: the output refused the samples
};

struct SoundCardFailure {
    SoundCardError error = SoundCardError::kNone;
    std::string detail;  // the PCM name and ALSA's own reason, in English
    std::string card;    // the PCM name alone, for messages in the user's language

    explicit operator bool() const { return error != SoundCardError::kNone; }
    // An overrun loses one block; after every other failure the card is not used again.
    bool lasting() const { return error != SoundCardError::kNone && error != SoundCardError::kOverrun; }
};

// A failure of the card `card` for the reason `why` (ALSA's or the program's, in English).
SoundCardFailure cardFailure(SoundCardError error, const std::string& card, const std::string& why);

// The failure in English, for the command line: "sound card hw:1: ...".
std::string describe(const SoundCardFailure& failure);

}  // namespace lc
