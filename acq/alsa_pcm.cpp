// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/alsa_pcm.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>

namespace lc {
namespace {

// Opens an ALSA PCM without blocking, sets it up for interleaved frames and moves samples in
// chunks through a conversion buffer. configure must succeed before read or write, since it
// chooses the sample width, sizes the buffer for that width and fixes the channel count by which
// both loops index. A transfer that finds the card not ready waits in waitReady, and negative ALSA
// codes become failures through failureOf. chooseCardRate touches no PCM and decides only through
// the predicate it is given.
constexpr std::size_t kChunkFrames = 4096;
constexpr unsigned kBufferUs = 500000;
constexpr unsigned kPeriodUs = 50000;
// Frames at the end of a read that must hold what the program wrote before
// for the card to count as not having delivered them.
constexpr std::size_t kUntouchedFrames = 4;

// What the buffer holds before a read: a sequence no card delivers, so a
// read that reports frames without writing them is recognised (ALSA's file
// plugin does that at the end of its input file).
template <typename Sample>
Sample sentinel(std::size_t index) {
    // The value changes with the index, so silence or a constant signal cannot match a run of it.
    // The arithmetic is unsigned and may wrap; 16-bit samples take the low half.
    const uint32_t v = uint32_t(0x6D2B79F5u + 0x9E3779B9u * uint32_t(index));
    return Sample(int32_t(v));
}

template <typename Sample>
void fillSentinel(Sample* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) samples[i] = sentinel<Sample>(i);
}

// Frames at the start of `frames` the card wrote: all unless the last ones
// still hold the sentinel.
template <typename Sample>
std::size_t writtenFrames(const Sample* samples, std::size_t frames, unsigned channels) {
    const auto untouched = [&](std::size_t frame) {
        for (unsigned c = 0; c < channels; ++c)
            if (samples[frame * channels + c] != sentinel<Sample>(frame * channels + c)) return false;
        return true;
    };
    std::size_t end = frames;
    while (end > 0 && untouched(end - 1)) --end;
    // Real samples may equal the sentinel by chance, so a short match at the end still counts as
    // delivered: of 4096 frames, 3 matching ones give 4096, but 100 give 3996. A read of fewer
    // than four frames must match completely to count as undelivered.
    return frames - end >= std::min(frames, kUntouchedFrames) ? end : frames;
}

// Owns one parameter container for a scope, so early returns release it. Copying is deleted
// because two owners would free it twice.
struct HwParams {
    snd_pcm_hw_params_t* p = nullptr;
    HwParams() { snd_pcm_hw_params_malloc(&p); }
    ~HwParams() { snd_pcm_hw_params_free(p); }
    HwParams(const HwParams&) = delete;
    HwParams& operator=(const HwParams&) = delete;
};

// The hardware parameters every use needs: interleaved access, the card's
// own rates only, two channels or the fewest above.
bool baseParams(snd_pcm_t* pcm, snd_pcm_hw_params_t* hw, unsigned& channels) {
    // This call loads the full range of configurations and the later ones narrow it, so it has to
    // come first.
    if (snd_pcm_hw_params_any(pcm, hw) < 0) return false;
    if (snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) return false;
    // The result is ignored: a PCM that cannot switch its conversion off is still used.
    snd_pcm_hw_params_set_rate_resample(pcm, hw, 0);
    unsigned least = 0;
    if (snd_pcm_hw_params_get_channels_min(hw, &least) < 0) return false;
    // A card whose smallest layout has 10 channels is opened with 10; read then takes the first
    // two and write fills the others with zeros.
    channels = std::max(2u, least);
    return snd_pcm_hw_params_set_channels(pcm, hw, channels) == 0;
}

// ALSA prints its own complaints on standard error; the program reports
// every failure itself, in its own words.
void silentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAlsa() {
    // The handler applies to the whole process, and call_once installs it a single time even when
    // several threads open PCMs.
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(silentAlsaErrors); });
}

unsigned chooseCardRate(double setupRate, unsigned fixedRate, const std::function<bool(unsigned)>& accepts) {
    if (fixedRate > 0) return accepts(fixedRate) ? fixedRate : 0;
    // The table ascends, so the first exact multiple found is also the lowest. With all rates
    // accepted, 12000 Hz notes 16000 as the fallback but returns 48000, while 5000 Hz has no
    // multiple and gets 8000. For 200000 Hz nothing lies above, and 192000 is returned.
    unsigned above = 0, highest = 0;
    for (unsigned rate : kStandardCardRates) {
        if (!accepts(rate)) continue;
        highest = rate;
        if (!(rate >= setupRate)) continue;
        const double multiple = rate / setupRate;
        // The tolerance grows with the multiple, so rounding in the division does not hide an
        // exact one.
        if (std::fabs(multiple - std::round(multiple)) < 1e-9 * multiple) return rate;
        if (above == 0) above = rate;
    }
    return above ? above : highest;
}

AlsaPcm::~AlsaPcm() {
    if (pcm_) snd_pcm_close(pcm_);
}

std::unique_ptr<AlsaPcm> AlsaPcm::open(const std::string& name, Direction direction, SoundCardFailure& failure) {
    quietAlsa();
    std::unique_ptr<AlsaPcm> pcm(new AlsaPcm);
    pcm->name_ = name;
    pcm->direction_ = direction;
    const snd_pcm_stream_t stream = direction == Direction::kCapture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
    if (const int e = snd_pcm_open(&pcm->pcm_, name.c_str(), stream, SND_PCM_NONBLOCK); e < 0) {
        // The destructor closes any non-null handle, so it must not see one from a failed open.
        // The later error returns rely on the destructor to close the PCM.
        pcm->pcm_ = nullptr;
        failure = cardFailure(SoundCardError::kNoCard, name, snd_strerror(e));
        return nullptr;
    }
    HwParams hw;
    unsigned most = 0;
    if (snd_pcm_hw_params_any(pcm->pcm_, hw.p) < 0 || snd_pcm_hw_params_get_channels_max(hw.p, &most) < 0) {
        failure = cardFailure(SoundCardError::kRefused, name, "no hardware parameters");
        return nullptr;
    }
    if (most < 2) {
        failure = cardFailure(SoundCardError::kOneChannel, name, std::to_string(most) + " channel");
        return nullptr;
    }
    return pcm;
}

// Works on a container of its own and installs nothing on the card. The sample format is not
// tested, so configure can still refuse a rate accepted here.
bool AlsaPcm::acceptsRate(unsigned rate) const {
    HwParams hw;
    unsigned channels = 0;
    return baseParams(pcm_, hw.p, channels) && snd_pcm_hw_params_test_rate(pcm_, hw.p, rate, 0) == 0;
}

bool AlsaPcm::configure(unsigned rate, SoundCardFailure& failure) {
    // Hardware parameters cannot be changed while a stream runs. The result is ignored because a
    // newly opened PCM has nothing to drop.
    snd_pcm_drop(pcm_);
    HwParams hw;
    const auto refuse = [&](const std::string& why) {
        failure = cardFailure(SoundCardError::kRefused, name_, why);
        return false;
    };
    if (!baseParams(pcm_, hw.p, channels_)) return refuse("no two-channel interleaved frames");
    if (snd_pcm_hw_params_set_format(pcm_, hw.p, SND_PCM_FORMAT_S16_LE) == 0)
        wide_ = false;
    else if (snd_pcm_hw_params_set_format(pcm_, hw.p, SND_PCM_FORMAT_S32_LE) == 0)
        wide_ = true;
    else
        return refuse("neither 16- nor 32-bit samples");
    if (snd_pcm_hw_params_set_rate(pcm_, hw.p, rate, 0) < 0) return refuse(std::to_string(rate) + " Hz not offered");
    unsigned buffer = kBufferUs, period = kPeriodUs;
    // Both times are wishes: ALSA takes the nearest it can, and the values it chose are not used
    // afterwards.
    snd_pcm_hw_params_set_buffer_time_near(pcm_, hw.p, &buffer, nullptr);
    snd_pcm_hw_params_set_period_time_near(pcm_, hw.p, &period, nullptr);
    // Installs the collected parameters; on success ALSA also leaves the PCM prepared, so a
    // transfer may follow directly.
    if (const int e = snd_pcm_hw_params(pcm_, hw.p); e < 0) return refuse(snd_strerror(e));
    rate_ = rate;
    // Only the buffer of the chosen width has room, the other becomes empty, so each access must
    // follow wide_.
    narrow_.assign(wide_ ? 0 : kChunkFrames * channels_, 0);
    broad_.assign(wide_ ? kChunkFrames * channels_ : 0, 0);
    return true;
}

SoundCardFailure AlsaPcm::failureOf(long code, const char* doing) const {
    const std::string why = std::string(doing) + ": " + snd_strerror(int(code));
    // Applies to both directions; write brings an -EPIPE from snd_pcm_writei here only after its
    // one recovery is spent.
    if (code == -EPIPE) return cardFailure(SoundCardError::kOverrun, name_, why);
    if (code == -ENODEV || code == -ESTRPIPE || code == -EBADFD || code == -EIO)
        return cardFailure(SoundCardError::kCardGone, name_, why);
    return cardFailure(direction_ == Direction::kCapture ? SoundCardError::kStopped : SoundCardError::kWriteFailed,
                       name_, why);
}

bool AlsaPcm::waitReady(SoundCardFailure& failure) {
    // The limit counts afresh for each wait, so it bounds a pause in the data and not the length
    // of a whole transfer.
    const int ready = snd_pcm_wait(pcm_, kStallMs);
    if (ready > 0) return true;
    if (ready == 0)
        failure = cardFailure(SoundCardError::kStopped, name_, "nothing for " + std::to_string(kStallMs / 1000) + " s");
    else
        failure = failureOf(ready, "waiting");
    return false;
}

bool AlsaPcm::read(float* out, std::size_t frames, SoundCardFailure& failure) {
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t want = std::min(frames - done, kChunkFrames);
        void* buffer = wide_ ? static_cast<void*>(broad_.data()) : static_cast<void*>(narrow_.data());
        // The buffer is refilled before each attempt, since samples left from the previous chunk
        // would pass for newly delivered ones.
        if (wide_)
            fillSentinel(broad_.data(), want * channels_);
        else
            fillSentinel(narrow_.data(), want * channels_);
        const snd_pcm_sframes_t n = snd_pcm_readi(pcm_, buffer, snd_pcm_uframes_t(want));
        if (n == -EAGAIN) {
            if (!waitReady(failure)) return false;
            continue;
        }
        if (n < 0) {
            failure = failureOf(n, "capture");
            return false;
        }
        const std::size_t got = std::size_t(n);
        const std::size_t written = wide_ ? writtenFrames(broad_.data(), got, channels_)
                                          : writtenFrames(narrow_.data(), got, channels_);
        // Frames that did arrive are copied even when the check below ends the read. Full scale
        // maps to 1, so a 16-bit 16384 becomes 0.5.
        for (std::size_t i = 0; i < written; ++i)
            for (unsigned c = 0; c < 2; ++c)
                out[2 * (done + i) + c] = wide_ ? float(broad_[i * channels_ + c]) * (1.0f / 2147483648.0f)
                                                : float(narrow_[i * channels_ + c]) * (1.0f / 32768.0f);
        done += written;
        if (written < got) {
            failure = cardFailure(SoundCardError::kStopped, name_, "it reported samples it did not deliver");
            return false;
        }
    }
    return true;
}

bool AlsaPcm::write(const int16_t* frames, std::size_t count, SoundCardFailure& failure) {
    std::size_t done = 0;
    bool recovered = false;
    while (done < count) {
        const std::size_t want = std::min(count - done, kChunkFrames);
        // The chunk is rebuilt from `done` on each pass, so a partial write or a retry continues
        // with the first frame not yet queued.
        for (std::size_t i = 0; i < want; ++i)
            for (unsigned c = 0; c < channels_; ++c) {
                const int16_t s = c < 2 ? frames[2 * (done + i) + c] : int16_t(0);
                // The sample moves to the upper half: 1 becomes 65536 and -1 becomes -65536.
                // Shifting as unsigned avoids a left shift of a negative number.
                if (wide_)
                    broad_[i * channels_ + c] = int32_t(uint32_t(uint16_t(s)) << 16);
                else
                    narrow_[i * channels_ + c] = s;
            }
        const void* buffer = wide_ ? static_cast<const void*>(broad_.data()) : static_cast<const void*>(narrow_.data());
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, buffer, snd_pcm_uframes_t(want));
        if (n == -EAGAIN) {
            if (!waitReady(failure)) return false;
            continue;
        }
        // A late write leaves a gap in what is heard, nothing worse: once, go on.
        if (n == -EPIPE && !recovered) {
            // Holds for the rest of the call, so a second late write fails. ALSA takes no frames
            // after an underrun until the PCM is prepared again.
            recovered = true;
            snd_pcm_prepare(pcm_);
            continue;
        }
        if (n < 0) {
            failure = failureOf(n, "playback");
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

void AlsaPcm::drain() {
    // A non-blocking drain would return at once instead of waiting. The mode is restored
    // afterwards because read and write depend on -EAGAIN to apply their stall limit; no such
    // limit holds here.
    snd_pcm_nonblock(pcm_, 0);
    snd_pcm_drain(pcm_);
    snd_pcm_nonblock(pcm_, 1);
}

void AlsaPcm::stop() {
    snd_pcm_drop(pcm_);
    // Dropping leaves the PCM unprepared; this makes it ready for the next transfer without
    // another configure.
    snd_pcm_prepare(pcm_);
}

int AlsaPcm::cardNumber() const {
    snd_pcm_info_t* info = nullptr;
    // A failed allocation or query also gives -1, so that value does not prove the PCM has no
    // card.
    if (snd_pcm_info_malloc(&info) < 0) return -1;
    const int card = snd_pcm_info(pcm_, info) == 0 ? snd_pcm_info_get_card(info) : -1;
    snd_pcm_info_free(info);
    return card;
}

}  // namespace lc
