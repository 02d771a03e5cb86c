// SPDX-License-Identifier: GPL-3.0-or-later
// One ALSA PCM opened for two-channel capture or playback of interleaved
// frames. Reading never hangs: the PCM is opened without blocking and a card
// that delivers nothing within a few seconds is reported as stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acq/sound_card_failure.h"

typedef struct _snd_pcm snd_pcm_t;

namespace lc {

// The rates sound cards commonly offer, lowest first.
inline constexpr unsigned kStandardCardRates[] = {8000,  11025, 16000, 22050,  32000, 44100,
                                                  48000, 88200, 96000, 176400, 192000};

// The capture rate for a set-up rate: `fixedRate` when given, else the lowest
// standard rate the card accepts that is an integer multiple of the set-up
// rate, else the lowest accepted above it, else the highest accepted. 0 when
// the card accepts none.
unsigned chooseCardRate(double setupRate, unsigned fixedRate, const std::function<bool(unsigned)>& accepts);

// Keeps ALSA's own complaints off standard error: the program reports every
// failure itself. Call before opening a PCM.
void quietAlsa();

class AlsaPcm {
public:
    enum class Direction { kCapture, kPlayback };

    ~AlsaPcm();
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

    // Opens the PCM `name`; nullptr with `failure` set when there is none or
    // it offers fewer than two channels.
    static std::unique_ptr<AlsaPcm> open(const std::string& name, Direction direction, SoundCardFailure& failure);

    // True when the card takes two channels at `rate` Hz (without ALSA's own
    // rate conversion where it can be switched off).
    bool acceptsRate(unsigned rate) const;

    // Sets 16-bit (else 32-bit) samples, two channels (or the fewest the card
    // has) and `rate`; false with `failure` set when the card refuses.
    bool configure(unsigned rate, SoundCardFailure& failure);

    // Captures `frames` frames of the first two channels, normalised to
    // -1..1, interleaved into `out`. Starts the PCM when it is not running.
    bool read(float* out, std::size_t frames, SoundCardFailure& failure);

    // Plays interleaved two-channel 16-bit frames; returns when all are queued.
    bool write(const int16_t* frames, std::size_t count, SoundCardFailure& failure);
    // Waits until the played frames are out, then stops.
    void drain();
    // Stops at once and discards what is captured or queued.
    void stop();

    const std::string& name() const { return name_; }
    unsigned rate() const { return rate_; }
    unsigned channels() const { return channels_; }
    // The card number behind the PCM, or -1 for a PCM that is no card of its own.
    int cardNumber() const;

    // How long a read or write waits for the card before it counts as stopped.
    static constexpr int kStallMs = 3000;

private:
    AlsaPcm() = default;
    SoundCardFailure failureOf(long code, const char* doing) const;
    bool waitReady(SoundCardFailure& failure);

    snd_pcm_t* pcm_ = nullptr;
    std::string name_;
    Direction direction_ = Direction::kCapture;
    unsigned rate_ = 0;
    unsigned channels_ = 2;
    bool wide_ = false;  // 32-bit samples
    std::vector<int16_t> narrow_;
    std::vector<int32_t> broad_;
};

}  // namespace lc
