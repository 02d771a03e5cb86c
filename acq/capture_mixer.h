// SPDX-License-Identifier: GPL-3.0-or-later
// The capture volume of a sound card (ALSA's simple mixer), where it has one
// with a scale in dB, set per channel.
#pragma once

#include <memory>

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

namespace lc {

class CaptureMixer {
public:
    ~CaptureMixer();
    CaptureMixer(const CaptureMixer&) = delete;
    CaptureMixer& operator=(const CaptureMixer&) = delete;

    // The capture volume of card `card` ("Capture", else "Mic", else "Line",
    // else the first control with a capture volume in dB); nullptr when the
    // card has none.
    static std::unique_ptr<CaptureMixer> open(int card);

    double lowestDb() const { return lowDb_; }
    double highestDb() const { return highDb_; }
    // True when both channels share one control.
    bool joined() const { return joined_; }

    // Sets channel 0 (left) or 1 (right), or both when joined, as near to `db`
    // as the control steps allow; returns the dB set.
    double set(int channel, double db);

private:
    CaptureMixer() = default;
    snd_mixer_t* mixer_ = nullptr;
    snd_mixer_elem_t* elem_ = nullptr;
    double lowDb_ = 0, highDb_ = 0;
    bool joined_ = true;
};

}  // namespace lc
