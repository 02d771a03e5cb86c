// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/wav_source.h"

#include <sndfile.h>
#include <soxr.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "acq/ad_units.h"
#include "dsp/half_band_decimator.h"
#include "dsp/vector_clones.h"
#include "platform/regular_file.h"

namespace lc {
namespace {

// Frames read from the file per step: fewer, longer calls of the resampler
// run faster, up to about this many.
constexpr std::size_t kChunkFrames = 16384;

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

std::string describeRate(double hz) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f Hz", hz);
    return text;
}

// Interleaved frames into one row of samples per channel, as the resampler
// takes them; 16-bit samples normalised as libsndfile does (s / 32768).
LC_VECTOR_CLONES void deinterleave(const float* __restrict frames, std::size_t count, float* __restrict left,
                                   float* __restrict right) {
    for (std::size_t i = 0; i < count; ++i) {
        left[i] = frames[2 * i];
        right[i] = frames[2 * i + 1];
    }
}

LC_VECTOR_CLONES void deinterleave(const int16_t* __restrict frames, std::size_t count, float* __restrict left,
                                   float* __restrict right) {
    constexpr float kScale = 1.0f / 32768.0f;
    for (std::size_t i = 0; i < count; ++i) {
        left[i] = float(frames[2 * i]) * kScale;
        right[i] = float(frames[2 * i + 1]) * kScale;
    }
}

// Samples into A/D units: a row of one channel, or interleaved frames into
// both channels. (Compiled for AVX2 too: the loops of the conversion and the
// de-interleaving are a good part of reading a recording.)
LC_VECTOR_CLONES void convert(const float* __restrict samples, std::size_t count, int16_t* __restrict units) {
    for (std::size_t i = 0; i < count; ++i) units[i] = adUnits(samples[i]);
}

LC_VECTOR_CLONES void convert(const float* __restrict frames, std::size_t count, int16_t* __restrict yellow,
                              int16_t* __restrict green) {
    for (std::size_t i = 0; i < count; ++i) {
        yellow[i] = adUnits(frames[2 * i]);
        green[i] = adUnits(frames[2 * i + 1]);
    }
}

LC_VECTOR_CLONES void convert(const int16_t* __restrict frames, std::size_t count, int16_t* __restrict yellow,
                              int16_t* __restrict green) {
    for (std::size_t i = 0; i < count; ++i) {
        yellow[i] = adUnitsOf16Bit(frames[2 * i]);
        green[i] = adUnitsOf16Bit(frames[2 * i + 1]);
    }
}

// The number of halvings that take `from` to `to` exactly (2:1, 4:1, 8:1,
// ...), or 0.
int exactHalvings(double from, double to) {
    for (int k = 1; k <= 8; ++k)
        if (std::fabs(from - to * double(1 << k)) <= 1e-9 * from) return k;
    return 0;
}

// One channel's samples through the halving stages from `first` on, in
// place (a stage has read all it takes before it writes its outputs, which
// are fewer); at the end of the input every stage gives what it still owes
// to the next.
std::size_t halveInPlace(std::vector<HalfBandDecimator>& stages, std::size_t first, float* samples, std::size_t count,
                         bool atEnd) {
    for (std::size_t k = first; k < stages.size(); ++k) {
        count = stages[k].push(samples, count, samples);
        if (atEnd) count += stages[k].finish(samples + count);
    }
    return count;
}

// Channel `channel` of interleaved 16-bit frames through all stages into
// `samples`: the first stage reads the frames themselves.
std::size_t halve(std::vector<HalfBandDecimator>& stages, const int16_t* frames, int channel, std::size_t count,
                  bool atEnd, float* samples) {
    std::size_t made = stages[0].push(frames + channel, 2, count, samples);
    if (atEnd) made += stages[0].finish(samples + made);
    return halveInPlace(stages, 1, samples, made, atEnd);
}

// libsndfile leaves the reason of a failed open in one variable that every
// open sets, so batch workers open one at a time and each failure reads its
// own reason. A turn lasts microseconds; a worker put to sleep for it would
// wait for its core to wake up again, which on a virtual machine can take
// milliseconds, so it waits awake for a while first.
std::unique_lock<std::mutex> takeOpeningTurn() {
    static std::mutex opening;
    std::unique_lock turn(opening, std::try_to_lock);
    for (int tries = 0; !turn.owns_lock() && tries < 20000; ++tries) {
        std::this_thread::yield();
        turn.try_lock();
    }
    if (!turn.owns_lock()) turn.lock();
    return turn;
}

}  // namespace

namespace {

// One sample of a channel in memory, normalised as libsndfile reads a file's.
float sampleAt(const ChannelView& c, std::size_t i) {
    const auto* at = static_cast<const unsigned char*>(c.data) + std::ptrdiff_t(i) * c.strideBytes;
    switch (c.type) {
        case SampleType::Int16: {
            int16_t v;
            std::memcpy(&v, at, sizeof v);
            return float(v) * (1.0f / 32768.0f);
        }
        case SampleType::Int32: {
            int32_t v;
            std::memcpy(&v, at, sizeof v);
            return float(double(v) / 2147483648.0);
        }
        case SampleType::Float32: {
            float v;
            std::memcpy(&v, at, sizeof v);
            return v;
        }
        case SampleType::Float64: {
            double v;
            std::memcpy(&v, at, sizeof v);
            return float(v);
        }
    }
    return 0.0f;
}

int16_t sample16At(const ChannelView& c, std::size_t i) {
    int16_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(c.data) + std::ptrdiff_t(i) * c.strideBytes, sizeof v);
    return v;
}

// The first sample of `c` that is not finite, or c.count.
std::size_t firstNotFinite(const ChannelView& c) {
    if (c.type != SampleType::Float32 && c.type != SampleType::Float64) return c.count;
    const auto* base = static_cast<const unsigned char*>(c.data);
    for (std::size_t i = 0; i < c.count; ++i) {
        const unsigned char* at = base + std::ptrdiff_t(i) * c.strideBytes;
        if (c.type == SampleType::Float64) {
            double v;
            std::memcpy(&v, at, sizeof v);
            if (!std::isfinite(v)) return i;
        } else if (c.type == SampleType::Float32) {
            float v;
            std::memcpy(&v, at, sizeof v);
            if (!std::isfinite(v)) return i;
        }
    }
    return c.count;
}

}  // namespace

struct WavSource::Stream {
    std::unique_ptr<SNDFILE, SndfileCloser> file;
    // Or two channels in memory, and the next frame of them.
    std::optional<SamplePair> memory;
    std::size_t memoryNext = 0;
    bool pcm16 = false;          // 16-bit samples: read as integers
    soxr_t resampler = nullptr;  // none when the file has the rate asked for
    // Or, for a rate 2, 4, 8, ... times the one asked for, the half-band
    // stages of each channel.
    std::vector<HalfBandDecimator> halveLeft, halveRight;
    double ratio = 1.0;         // output frames per input frame
    std::vector<float> in;      // interleaved frames of one step
    std::vector<int16_t> in16;  // the same as integers, for pcm16
    // The resampler works on each channel's samples in a row of their own:
    // on interleaved frames it takes a quarter longer.
    std::vector<float> inLeft, inRight, outLeft, outRight;
    int channels = 2;
    bool fileEnded = false;  // the file gave its last frame
    bool drained = false;    // and the resampler its last output

    // The next step of frames into in or in16; 0 at the end of the file.
    std::size_t read() {
        if (fileEnded) return 0;
        if (memory) return readMemory();
        const sf_count_t got = pcm16 ? sf_readf_short(file.get(), in16.data(), sf_count_t(kChunkFrames))
                                     : sf_readf_float(file.get(), in.data(), sf_count_t(kChunkFrames));
        if (got > 0) return std::size_t(got);
        fileEnded = true;
        return 0;
    }

    std::size_t readMemory() {
        const std::size_t got = std::min(kChunkFrames, memory->channel1.count - memoryNext);
        for (std::size_t i = 0; i < got; ++i) {
            if (pcm16) {
                in16[2 * i] = sample16At(memory->channel1, memoryNext + i);
                in16[2 * i + 1] = sample16At(memory->channel2, memoryNext + i);
            } else {
                in[2 * i] = sampleAt(memory->channel1, memoryNext + i);
                in[2 * i + 1] = sampleAt(memory->channel2, memoryNext + i);
            }
        }
        memoryNext += got;
        if (got == 0) fileEnded = true;
        return got;
    }

    ~Stream() {
        if (resampler) soxr_delete(resampler);
    }
};

WavSource::WavSource() = default;
WavSource::~WavSource() = default;

int16_t toAdUnits(float x) { return adUnits(x); }

int16_t toAdUnits(int16_t sample16) { return adUnitsOf16Bit(sample16); }

int WavSource::halvings() const { return stream_ ? int(stream_->halveLeft.size()) : 0; }

bool WavSource::open(const std::string& path, double rateHz, std::string& error, Resampling resampling) {
    // Without blocking, so a FIFO or a device in its place cannot hang the program.
    const int fd = openRegularFile(path);
    if (fd < 0) {
        stream_.reset();
        error = "cannot read " + path + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return false;
    }
    return openDescriptor(fd, path, rateHz, error, resampling);
}

bool WavSource::openFirstChannel(const std::string& path, double rateHz, std::string& error, Resampling resampling) {
    const int fd = openRegularFile(path);
    if (fd < 0) {
        stream_.reset();
        error = "cannot read " + path + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return false;
    }
    return openDescriptor(fd, path, rateHz, error, resampling, true);
}

bool WavSource::openStandardInput(double rateHz, std::string& error, Resampling resampling) {
    // A copy, so that closing the recording leaves standard input open.
    const int fd = ::dup(STDIN_FILENO);
    if (fd < 0) {
        stream_.reset();
        error = std::string("cannot read standard input: ") + std::strerror(errno);
        return false;
    }
    return openDescriptor(fd, "standard input", rateHz, error, resampling);
}

bool WavSource::openDescriptor(int fd, const std::string& path, double rateHz, std::string& error,
                               Resampling resampling, bool firstChannel) {
    stream_.reset();
    firstChannel_ = firstChannel;
    yellow_.clear();
    green_.clear();
    position_ = pending_ = frames_ = 0;
    fileRate_ = 0;
    auto stream = std::make_unique<Stream>();
    SF_INFO info{};
    {
        const std::unique_lock turn = takeOpeningTurn();
        stream->file.reset(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
        if (!stream->file) {
            error = "cannot read " + path + ": " + sf_strerror(nullptr);
            return false;
        }
    }
    if (firstChannel ? info.channels < 1 : info.channels != 2) {
        error = path + " has " + std::to_string(info.channels) + " channels; two are needed";
        return false;
    }
    stream->channels = firstChannel ? info.channels : 2;
    // One channel of many is read as floats, which libsndfile normalises as
    // the 16-bit path does.
    const bool pcm16 = !firstChannel && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
    return openStream(std::move(stream), info.samplerate, info.frames > 0 ? std::size_t(info.frames) : 0, pcm16,
                      firstChannel, path, rateHz, error, resampling);
}

bool WavSource::openSamples(const SamplePair& samples, double rateHz, std::string& error, Resampling resampling) {
    stream_.reset();
    firstChannel_ = false;
    yellow_.clear();
    green_.clear();
    position_ = pending_ = frames_ = 0;
    fileRate_ = 0;
    const ChannelView* channels[2] = {&samples.channel1, &samples.channel2};
    if (samples.channel1.count != samples.channel2.count) {
        error = "the channels differ in length: " + std::to_string(samples.channel1.count) + " and " +
                std::to_string(samples.channel2.count) + " samples";
        return false;
    }
    if (samples.channel1.count == 0 || !samples.channel1.data || !samples.channel2.data) {
        error = "the channels hold no samples";
        return false;
    }
    if (!(samples.rateHz >= kMinWavRateHz && samples.rateHz <= kMaxWavRateHz)) {
        error = "a sample rate of " + describeRate(samples.rateHz) + ": channels sampled at " +
                describeRate(kMinWavRateHz) + " to " + describeRate(kMaxWavRateHz) + " are read";
        return false;
    }
    for (int c = 0; c < 2; ++c)
        if (const std::size_t at = firstNotFinite(*channels[c]); at < channels[c]->count) {
            error = "channel " + std::to_string(c + 1) + " holds a sample that is not a finite number (sample " +
                    std::to_string(at) + ")";
            return false;
        }
    auto stream = std::make_unique<Stream>();
    stream->memory = samples;
    const bool pcm16 = samples.channel1.type == SampleType::Int16 && samples.channel2.type == SampleType::Int16;
    return openStream(std::move(stream), samples.rateHz, samples.channel1.count, pcm16, false, "the sample arrays",
                      rateHz, error, resampling);
}

bool WavSource::openStream(std::unique_ptr<Stream> stream, double fileRate, std::size_t frames, bool pcm16,
                           bool firstChannel, const std::string& path, double rateHz, std::string& error,
                           Resampling resampling) {
    if (!(fileRate >= kMinWavRateHz && fileRate <= kMaxWavRateHz)) {
        error = path + " claims a sample rate of " + describeRate(fileRate) + "; recordings of " +
                describeRate(kMinWavRateHz) + " to " + describeRate(kMaxWavRateHz) + " are read";
        return false;
    }
    if (frames == 0) {
        error = path + " holds no samples";
        return false;
    }
    if (!(rateHz > 0.0) || !std::isfinite(rateHz)) {
        error = "cannot read " + path + " at " + describeRate(rateHz);
        return false;
    }
    fileRate_ = fileRate;
    frames_ = frames;
    const int halvings = resampling == Resampling::Automatic ? exactHalvings(fileRate_, rateHz) : 0;
    if (halvings > 0) {
        stream->halveLeft.resize(std::size_t(halvings));
        if (!firstChannel) stream->halveRight.resize(std::size_t(halvings));
        for (int k = 0; k < halvings; ++k) frames_ = (frames_ + 1) / 2;
    } else if (std::fabs(fileRate_ - rateHz) > 1e-3 * rateHz) {
        soxr_error_t e = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        stream->resampler = soxr_create(fileRate_, rateHz, firstChannel ? 1 : 2, &e, &io, &quality, nullptr);
        if (e || !stream->resampler) {
            error = std::string("cannot resample ") + path + ": " + (e ? e : "no resampler");
            return false;
        }
        stream->ratio = rateHz / fileRate_;
        frames_ = std::size_t(double(frames) * stream->ratio);
    }
    stream->pcm16 = pcm16;
    if (stream->pcm16)
        stream->in16.resize(2 * kChunkFrames);
    else
        stream->in.resize(std::size_t(stream->channels) * kChunkFrames);
    if (firstChannel) {
        stream->inLeft.resize(kChunkFrames);
        if (stream->resampler) stream->outLeft.resize(std::size_t(std::ceil(kChunkFrames * stream->ratio)) + 64);
    } else if (halvings > 0) {
        stream->inLeft.resize(kChunkFrames);
        stream->inRight.resize(kChunkFrames);
    } else if (stream->resampler) {
        const std::size_t outFrames = std::size_t(std::ceil(kChunkFrames * stream->ratio)) + 64;
        stream->inLeft.resize(kChunkFrames);
        stream->inRight.resize(kChunkFrames);
        stream->outLeft.resize(outFrames);
        stream->outRight.resize(outFrames);
    }
    stream_ = std::move(stream);
    return true;
}

// Room for `more` converted frames after those still waiting, which move
// to the front first.
void WavSource::makeRoom(std::size_t more) {
    const std::size_t waiting = pending_ - position_;
    if (position_ > 0) {
        std::copy(yellow_.begin() + std::ptrdiff_t(position_), yellow_.begin() + std::ptrdiff_t(pending_),
                  yellow_.begin());
        std::copy(green_.begin() + std::ptrdiff_t(position_), green_.begin() + std::ptrdiff_t(pending_),
                  green_.begin());
        position_ = 0;
        pending_ = waiting;
    }
    if (yellow_.size() < pending_ + more) {
        yellow_.resize(pending_ + more);
        green_.resize(pending_ + more);
    }
}

// Reads and converts until `count` frames wait or the file has no more.
bool WavSource::fill(std::size_t count) {
    if (!stream_) return false;
    Stream& s = *stream_;
    while (pending_ - position_ < count && !s.drained) {
        const std::size_t got = s.read();
        if (!s.halveLeft.empty()) {
            std::size_t made = 0;
            if (s.pcm16) {
                made = halve(s.halveLeft, s.in16.data(), 0, got, s.fileEnded, s.inLeft.data());
                halve(s.halveRight, s.in16.data(), 1, got, s.fileEnded, s.inRight.data());
            } else {
                deinterleave(s.in.data(), got, s.inLeft.data(), s.inRight.data());
                made = halveInPlace(s.halveLeft, 0, s.inLeft.data(), got, s.fileEnded);
                halveInPlace(s.halveRight, 0, s.inRight.data(), got, s.fileEnded);
            }
            makeRoom(made);
            convert(s.inLeft.data(), made, yellow_.data() + pending_);
            convert(s.inRight.data(), made, green_.data() + pending_);
            pending_ += made;
            s.drained = s.fileEnded;
            continue;
        }
        if (!s.resampler) {
            makeRoom(got);
            int16_t* yellow = yellow_.data() + pending_;
            int16_t* green = green_.data() + pending_;
            if (s.pcm16)
                convert(s.in16.data(), got, yellow, green);
            else
                convert(s.in.data(), got, yellow, green);
            pending_ += got;
            s.drained = s.fileEnded;
            continue;
        }
        if (s.pcm16)
            deinterleave(s.in16.data(), got, s.inLeft.data(), s.inRight.data());
        else
            deinterleave(s.in.data(), got, s.inLeft.data(), s.inRight.data());
        if (!resample(got, true)) return false;
    }
    return pending_ - position_ >= count;
}

// The `got` frames waiting in inLeft (and inRight when `both`) through the
// resampler into the channels. All input is taken (none at the end of the
// file: the resampler then gives what it still holds); each call fills at
// most the output buffers.
bool WavSource::resample(std::size_t got, bool both) {
    Stream& s = *stream_;
    std::size_t offset = 0;
    do {
        // The resampler reads as many of these as it was opened with channels.
        const float* in[2] = {s.inLeft.data() + offset, both ? s.inRight.data() + offset : nullptr};
        float* out[2] = {s.outLeft.data(), both ? s.outRight.data() : nullptr};
        std::size_t used = 0, made = 0;
        if (soxr_process(s.resampler, got > 0 ? in : nullptr, got - offset, &used, out, s.outLeft.size(), &made))
            return false;
        makeRoom(made);
        convert(s.outLeft.data(), made, yellow_.data() + pending_);
        if (both) convert(s.outRight.data(), made, green_.data() + pending_);
        pending_ += made;
        offset += used;
        if (got == 0 && made == 0) s.drained = true;
        if (used == 0 && made == 0) break;
    } while (offset < got);
    return true;
}

// The first channel of each frame into yellow_, through the halving stages
// or the resampler; until `count` samples wait or the file has no more.
bool WavSource::fillFirstChannel(std::size_t count) {
    if (!stream_) return false;
    Stream& s = *stream_;
    while (pending_ - position_ < count && !s.drained) {
        const std::size_t got = s.read();
        const std::size_t stride = std::size_t(s.channels);
        for (std::size_t i = 0; i < got; ++i) s.inLeft[i] = s.in[i * stride];
        if (!s.resampler) {
            const std::size_t made = s.halveLeft.empty()
                                         ? got
                                         : halveInPlace(s.halveLeft, 0, s.inLeft.data(), got, s.fileEnded);
            makeRoom(made);
            convert(s.inLeft.data(), made, yellow_.data() + pending_);
            pending_ += made;
            s.drained = s.fileEnded;
            continue;
        }
        if (!resample(got, false)) return false;
    }
    return pending_ - position_ >= count;
}

bool WavSource::nextSamples(int32_t* channel, std::size_t count) {
    if (count == 0 || !firstChannel_) return false;
    if (pending_ - position_ < count && !fillFirstChannel(count)) return false;
    std::copy_n(yellow_.begin() + std::ptrdiff_t(position_), count, channel);
    position_ += count;
    return true;
}

bool WavSource::skip(std::size_t count) {
    while (count > 0) {
        const std::size_t step = std::min<std::size_t>(count, kChunkFrames);
        if (pending_ - position_ < step && !(firstChannel_ ? fillFirstChannel(step) : fill(step))) return false;
        position_ += step;
        count -= step;
    }
    return true;
}

bool WavSource::nextBlock(int32_t* channel1, int32_t* channel2, std::size_t count) {
    if (count == 0 || firstChannel_) return false;
    if (pending_ - position_ < count && !fill(count)) return false;
    std::copy_n(yellow_.begin() + std::ptrdiff_t(position_), count, channel1);
    std::copy_n(green_.begin() + std::ptrdiff_t(position_), count, channel2);
    position_ += count;
    return true;
}

}  // namespace lc
