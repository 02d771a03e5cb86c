// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/sound_player.h"

#include <soxr.h>

#include <cmath>
#include <vector>

#include "acq/alsa_pcm.h"

namespace lc {

// Plays interleaved two-channel 16-bit frames on a sound card. Opening settles the card's rate and
// creates a soxr converter only if it differs from the rate of the frames. play writes straight or
// through that converter, whose state carries over between calls, so successive calls form one
// stream. finish belongs after the last play: it fetches what the converter still holds and then
// drains the card.
struct SoundPlayer::Converter {
    soxr_t soxr = nullptr;
    double ratio = 1;
    std::vector<int16_t> out;
    ~Converter() {
        if (soxr) soxr_delete(soxr);
    }
};

SoundPlayer::SoundPlayer() = default;
SoundPlayer::~SoundPlayer() = default;

unsigned SoundPlayer::cardRate() const { return pcm_->rate(); }

std::unique_ptr<SoundPlayer> SoundPlayer::open(const std::string& name, double rateHz, SoundCardFailure& failure) {
    std::unique_ptr<SoundPlayer> player(new SoundPlayer);
    player->pcm_ = AlsaPcm::open(name, AlsaPcm::Direction::kPlayback, failure);
    if (!player->pcm_) return nullptr;
    AlsaPcm& pcm = *player->pcm_;
    const unsigned exact = unsigned(std::lround(rateHz));
    // Only a whole-number rate can be set exactly: 7812.5 rounds to 7813, fails the comparison and
    // goes to chooseCardRate.
    const bool takesRate = double(exact) == rateHz && pcm.acceptsRate(exact);
    const unsigned rate = takesRate ? exact : chooseCardRate(rateHz, 0, [&](unsigned r) { return pcm.acceptsRate(r); });
    if (rate == 0) {
        failure = cardFailure(SoundCardError::kRefused, name, "no common rate offered");
        return nullptr;
    }
    if (!pcm.configure(rate, failure)) return nullptr;
    if (rate != rateHz) {
        auto c = std::make_unique<Converter>();
        soxr_error_t e = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        c->soxr = soxr_create(rateHz, rate, 2, &e, &io, &quality, nullptr);
        if (e || !c->soxr) {
            failure = cardFailure(SoundCardError::kRefused, name, "no resampler to " + std::to_string(rate) + " Hz");
            return nullptr;
        }
        // Card frames per source frame, used to size the output: 8000 Hz on a 48000 Hz card gives
        // 6.
        c->ratio = rate / rateHz;
        player->converter_ = std::move(c);
    }
    return player;
}

bool SoundPlayer::play(const int16_t* frames, std::size_t count, int channel, SoundCardFailure& failure) {
    std::vector<int16_t> chosen;
    if (channel == 1 || channel == 2) {
        chosen.resize(2 * count);
        // Channel 1 reads index 2i, channel 2 reads 2i + 1, and the value goes to both sides.
        for (std::size_t i = 0; i < count; ++i) chosen[2 * i] = chosen[2 * i + 1] = frames[2 * i + channel - 1];
        frames = chosen.data();
    }
    if (!converter_) return pcm_->write(frames, count, failure);
    Converter& c = *converter_;
    // Two values per frame: 1000 frames at ratio 6 need 6000 plus 64 in reserve, so 12128 values.
    c.out.resize(2 * (std::size_t(std::ceil(count * c.ratio)) + 64));
    std::size_t used = 0, made = 0;
    if (soxr_process(c.soxr, frames, count, &used, c.out.data(), c.out.size() / 2, &made)) {
        failure = cardFailure(SoundCardError::kWriteFailed, pcm_->name(), "the resampler failed");
        return false;
    }
    return pcm_->write(c.out.data(), made, failure);
}

void SoundPlayer::finish() {
    if (converter_) {
        // What the resampler still holds.
        std::size_t made = 0;
        // Null input tells soxr that the stream has ended, so it gives out the frames its filter
        // held back.
        soxr_process(converter_->soxr, nullptr, 0, nullptr, converter_->out.data(), converter_->out.size() / 2, &made);
        // finish has no way to report a failure, so one in this last write is dropped.
        SoundCardFailure ignored;
        if (made) pcm_->write(converter_->out.data(), made, ignored);
    }
    pcm_->drain();
}

}  // namespace lc
