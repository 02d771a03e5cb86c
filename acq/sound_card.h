// SPDX-License-Identifier: GPL-3.0-or-later
// A sound card standing in for the A/D board: blocks of both channels (left
// = yellow channel 1, right = green channel 2) at the set-up's rate in A/D
// units, the amplifier's gains on the card's capture volume and on the
// samples. The card captures at a rate of its own; libsoxr converts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "acq/sound_card_failure.h"

namespace lc {

class AlsaPcm;
class CaptureMixer;

// The amplifier gain in dB above its smallest setting, which stands for the
// card as it is (full scale of the card = full scale of the A/D range).
double gainAboveSmallestDb(double amplifierGain);

class SoundCard {
public:
    ~SoundCard();
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    // Opens the capture PCM `name`; `fixedRate` (Hz, 0: chosen per set-up)
    // is the rate the card captures at. nullptr with `failure` set when the
    // card is missing, offers one channel or refuses two-channel capture.
    static std::shared_ptr<SoundCard> open(const std::string& name, unsigned fixedRate, SoundCardFailure& failure);

    // `count` samples of each channel at `rateHz` in A/D units (-2048..2047,
    // clipped) into channel1/channel2. Every block is a capture of its own, as
    // every block of the board is a scan of its own, so the time between
    // blocks loses nothing. False with failure() set.
    bool readBlock(double rateHz, int32_t* channel1, int32_t* channel2, std::size_t count);

    // Gain of channel 0 (yellow) or 1 (green) as the amplifier's total gain:
    // as far as it goes on the capture volume, the rest on the samples.
    void setGain(int channel, double amplifierGain);
    // The factor the samples of a channel are multiplied by.
    double sampleGain(int channel) const { return sampleGain_[channel]; }
    bool hasCaptureVolume() const { return mixer_ != nullptr; }

    const std::string& name() const { return name_; }
    // The rate the card captured the last block at (0 before the first).
    unsigned cardRate() const;

    const SoundCardFailure& failure() const { return failure_; }
    void clearFailure() { failure_ = {}; }

private:
    SoundCard();
    bool prepare(double rateHz);
    bool captureDirect(int32_t* channel1, int32_t* channel2, std::size_t count);
    bool captureResampled(int32_t* channel1, int32_t* channel2, std::size_t count);
    void applyGains();

    struct Resampler;
    std::string name_;
    unsigned fixedRate_ = 0;
    double blockRate_ = 0;  // the set-up rate the card is prepared for
    std::unique_ptr<AlsaPcm> pcm_;
    std::unique_ptr<CaptureMixer> mixer_;
    std::unique_ptr<Resampler> resampler_;
    double targetDb_[2] = {0, 0};
    double sampleGain_[2] = {1, 1};
    std::vector<float> frames_;
    SoundCardFailure failure_;
};

}  // namespace lc
