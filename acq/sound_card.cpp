// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/sound_card.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

#include "acq/alsa_pcm.h"
#include "acq/capture_mixer.h"
#include "acq/gain_control.h"
#include "acq/ad_units.h"

namespace lc {
namespace {

// Fills blocks of two-channel samples in A/D units from a sound card. For each block the card is
// made ready for the wanted rate, then its frames are either taken straight or run through soxr
// until the block is full. The gains asked for are split between the capture mixer and one factor
// per channel, and both capture paths apply that factor before the conversion to A/D units. A
// failure within a block is left in failure_, which readBlock clears first.
constexpr std::size_t kInputChunk = 2048;
// Output frames the resampler gives before its filter has a full history;
// they are dropped at the start of every block.
constexpr std::size_t kSettlingFrames = 64;

}  // namespace

double gainAboveSmallestDb(double amplifierGain) {
    // Ten times kGainMinimum gives 20 dB. A gain of zero or less has no logarithm and counts as 0
    // dB.
    return amplifierGain > 0 ? 20.0 * std::log10(amplifierGain / kGainMinimum) : 0.0;
}

struct SoundCard::Resampler {
    soxr_t soxr = nullptr;
    std::vector<float> inLeft, inRight, outLeft, outRight;
    ~Resampler() {
        if (soxr) soxr_delete(soxr);
    }
};

// Defined here, where AlsaPcm, CaptureMixer and Resampler are complete types, because destroying
// the unique_ptr members needs them.
SoundCard::SoundCard() = default;
SoundCard::~SoundCard() = default;

std::shared_ptr<SoundCard> SoundCard::open(const std::string& name, unsigned fixedRate, SoundCardFailure& failure) {
    std::shared_ptr<SoundCard> card(new SoundCard);
    card->name_ = name;
    card->fixedRate_ = fixedRate;
    card->pcm_ = AlsaPcm::open(name, AlsaPcm::Direction::kCapture, failure);
    if (!card->pcm_) return nullptr;
    // A card that takes none of the common rates cannot measure at all.
    if (chooseCardRate(8000.0, fixedRate, [&](unsigned r) { return card->pcm_->acceptsRate(r); }) == 0) {
        failure = cardFailure(SoundCardError::kRefused, name,
                              (fixedRate ? std::to_string(fixedRate) + " Hz is not offered"
                                         : "no common rate offered"));
        return nullptr;
    }
    card->mixer_ = CaptureMixer::open(card->pcm_->cardNumber());
    // Both targets are still 0 dB, so this asks the mixer, if there is one, for 0 dB and lets the
    // sample factors make up any difference.
    card->applyGains();
    return card;
}

// blockRate_ is also 0 after a failed prepare, so a rate the card was left at is not reported
// then.
unsigned SoundCard::cardRate() const { return blockRate_ > 0 ? pcm_->rate() : 0; }

void SoundCard::setGain(int channel, double amplifierGain) {
    targetDb_[channel == 0 ? 0 : 1] = gainAboveSmallestDb(amplifierGain);
    applyGains();
}

void SoundCard::applyGains() {
    double onCard[2] = {0, 0};
    if (mixer_) {
        if (mixer_->joined()) {
            // One volume serves both channels, so it follows the lower target. With targets of 20
            // and 30 dB and a mixer that reaches 20, the second channel gets its last 10 dB as a
            // factor of about 3.16.
            onCard[0] = onCard[1] = mixer_->set(0, std::min(targetDb_[0], targetDb_[1]));
        } else {
            for (int c = 0; c < 2; ++c) onCard[c] = mixer_->set(c, targetDb_[c]);
        }
    }
    // What the mixer did not give, in dB, becomes a factor: 20 dB wanted and 14 on the card leave
    // 6 dB, about 2.0. A mixer above the target gives a factor below 1.
    for (int c = 0; c < 2; ++c) sampleGain_[c] = std::pow(10.0, (targetDb_[c] - onCard[c]) / 20.0);
}

bool SoundCard::prepare(double rateHz) {
    if (rateHz == blockRate_ && pcm_->rate() > 0) return true;
    const unsigned rate = chooseCardRate(rateHz, fixedRate_, [&](unsigned r) { return pcm_->acceptsRate(r); });
    // Forgotten before the card is touched, so that after a failure the next block configures
    // again instead of taking the early return.
    blockRate_ = 0;
    resampler_.reset();
    if (rate == 0 || !pcm_->configure(rate, failure_)) {
        // configure may have left its own reason, which is kept; the general text serves when no
        // rate was found.
        if (!failure_)
            failure_ = cardFailure(SoundCardError::kRefused, name_, "no rate for " + std::to_string(rateHz) + " Hz");
        return false;
    }
    // The tolerance is relative: at 48000 Hz, differences up to 0.048 Hz count as equal and need
    // no resampler.
    if (std::fabs(rate - rateHz) > 1e-6 * rateHz) {
        auto r = std::make_unique<Resampler>();
        soxr_error_t e = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        r->soxr = soxr_create(rate, rateHz, 2, &e, &io, &quality, nullptr);
        if (e || !r->soxr) {
            failure_ = cardFailure(SoundCardError::kRefused, name_,
                                   "no resampler from " + std::to_string(rate) + " Hz");
            return false;
        }
        // Room for one chunk's output plus a reserve: 2048 frames from 48000 to 8000 Hz make
        // 341.3, rounded up to 342, plus 64 gives 406.
        const std::size_t out = std::size_t(std::ceil(kInputChunk * rateHz / rate)) + 64;
        r->inLeft.resize(kInputChunk);
        r->inRight.resize(kInputChunk);
        r->outLeft.resize(out);
        r->outRight.resize(out);
        resampler_ = std::move(r);
    }
    blockRate_ = rateHz;
    return true;
}

bool SoundCard::readBlock(double rateHz, int32_t* channel1, int32_t* channel2, std::size_t count) {
    failure_ = {};
    if (count == 0) return true;
    // Written as a negation so that NaN is refused too.
    if (!(rateHz > 0) || !std::isfinite(rateHz)) {
        failure_ = cardFailure(SoundCardError::kRefused, name_, "no rate");
        return false;
    }
    if (!prepare(rateHz)) return false;
    pcm_->stop();  // a capture of its own: nothing left over from the last block
    return resampler_ ? captureResampled(channel1, channel2, count) : captureDirect(channel1, channel2, count);
}

bool SoundCard::captureDirect(int32_t* channel1, int32_t* channel2, std::size_t count) {
    frames_.resize(2 * count);
    if (!pcm_->read(frames_.data(), count, failure_)) return false;
    const float g1 = float(sampleGain_[0]), g2 = float(sampleGain_[1]);
    for (std::size_t i = 0; i < count; ++i) {
        channel1[i] = adUnits(frames_[2 * i] * g1);
        channel2[i] = adUnits(frames_[2 * i + 1] * g2);
    }
    return true;
}

bool SoundCard::captureResampled(int32_t* channel1, int32_t* channel2, std::size_t count) {
    Resampler& r = *resampler_;
    // Drops the filter history of the previous block, which is not continuous with this one; hence
    // the settling frames are skipped anew.
    soxr_clear(r.soxr);
    frames_.resize(2 * kInputChunk);
    const float g[2] = {float(sampleGain_[0]), float(sampleGain_[1])};
    std::size_t skip = kSettlingFrames, done = 0;
    while (done < count) {
        if (!pcm_->read(frames_.data(), kInputChunk, failure_)) return false;
        for (std::size_t i = 0; i < kInputChunk; ++i) {
            r.inLeft[i] = frames_[2 * i] * g[0];
            r.inRight[i] = frames_[2 * i + 1] * g[1];
        }
        std::size_t offset = 0;
        // soxr may take only part of the input offered, so the rest is offered again from offset.
        while (offset < kInputChunk && done < count) {
            const float* in[2] = {r.inLeft.data() + offset, r.inRight.data() + offset};
            float* out[2] = {r.outLeft.data(), r.outRight.data()};
            std::size_t used = 0, made = 0;
            if (soxr_process(r.soxr, in, kInputChunk - offset, &used, out, r.outLeft.size(), &made)) {
                failure_ = cardFailure(SoundCardError::kRefused, name_, "the resampler failed");
                return false;
            }
            offset += used;
            // The settling frames may spread over several calls: with 64 to skip and 50 made, all
            // 50 go and the next output starts at index 14.
            std::size_t from = std::min(skip, made);
            skip -= from;
            for (; from < made && done < count; ++from, ++done) {
                channel1[done] = adUnits(r.outLeft[from]);
                channel2[done] = adUnits(r.outRight[from]);
            }
            // Without progress on either side this loop would never end, so the next chunk is
            // read.
            if (used == 0 && made == 0) break;
        }
    }
    return true;
}

}  // namespace lc
