// SPDX-License-Identifier: GPL-3.0-or-later
// Listening: two-channel 16-bit frames played through a sound card's output,
// converted with libsoxr when the card does not take their rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "acq/sound_card_failure.h"

namespace lc {

class AlsaPcm;

class SoundPlayer {
public:
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the output PCM `name` for frames of `rateHz`; nullptr with `failure` set.
    static std::unique_ptr<SoundPlayer> open(const std::string& name, double rateHz, SoundCardFailure& failure);

    // Plays interleaved frames; `channel` 1 or 2 plays that channel on both
    // sides, 0 both as they are. Returns when they are queued.
    bool play(const int16_t* frames, std::size_t count, int channel, SoundCardFailure& failure);
    // Waits until everything is heard.
    void finish();

    unsigned cardRate() const;

private:
    SoundPlayer();
    struct Converter;
    std::unique_ptr<AlsaPcm> pcm_;
    std::unique_ptr<Converter> converter_;
};

}  // namespace lc
