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

#include "platform/regular_file.h"

namespace lc {
namespace {

// Frames read from the file per step.
constexpr std::size_t kChunkFrames = 4096;

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

std::string describeRate(double hz) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f Hz", hz);
    return text;
}

// round(x * 2048) limited to -2048..2047, 0 for what is not finite. Rounded
// half away from zero as std::round does, without its call and without
// branches, so that the conversion of a block runs in vectors: after the
// limits the truncated value and the exact remainder (|v| < 2^12) decide.
inline int16_t adUnits(float x) {
    float v = std::fabs(x) <= FLT_MAX ? x * 2048.0f : 0.0f;  // NaN and infinity: 0
    v = v < -2048.0f ? -2048.0f : v;
    v = v > 2047.0f ? 2047.0f : v;
    const int i = static_cast<int>(v);
    const float rest = v - static_cast<float>(i);
    return static_cast<int16_t>(i + (rest >= 0.5f) - (rest <= -0.5f));
}

// round(s / 16) of a 16-bit sample, half away from zero, at most 2047: what
// adUnits gives for the normalised s / 32768, in integers.
inline int16_t adUnitsOf16Bit(int16_t sample) {
    const int s = sample;
    const int magnitude = ((s < 0 ? -s : s) + 8) >> 4;
    const int v = s < 0 ? -magnitude : magnitude;
    return static_cast<int16_t>(v > 2047 ? 2047 : v);
}

}  // namespace

struct WavSource::Stream {
    std::unique_ptr<SNDFILE, SndfileCloser> file;
    bool pcm16 = false;          // 16-bit samples at the rate asked for: read as integers
    soxr_t resampler = nullptr;  // none when the file has the rate asked for
    double ratio = 1.0;          // output frames per input frame
    std::vector<float> in;       // interleaved frames of one step
    std::vector<int16_t> in16;   // the same for pcm16
    // The resampler works on each channel's samples in a row of their own:
    // on interleaved frames it takes twice as long.
    std::vector<float> inLeft, inRight, outLeft, outRight;
    bool fileEnded = false;  // the file gave its last frame
    bool drained = false;    // and the resampler its last output

    ~Stream() {
        if (resampler) soxr_delete(resampler);
    }
};

WavSource::WavSource() = default;
WavSource::~WavSource() = default;

int16_t toAdUnits(float x) { return adUnits(x); }

int16_t toAdUnits(int16_t sample16) { return adUnitsOf16Bit(sample16); }

bool WavSource::open(const std::string& path, double rateHz, std::string& error) {
    stream_.reset();
    yellow_.clear();
    green_.clear();
    position_ = pending_ = frames_ = 0;
    fileRate_ = 0;

    // Without blocking, so a FIFO or a device in its place cannot hang the program.
    const int fd = openRegularFile(path);
    if (fd < 0) {
        error = "cannot read " + path + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return false;
    }
    auto stream = std::make_unique<Stream>();
    SF_INFO info{};
    stream->file.reset(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
    if (!stream->file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels != 2) {
        error = path + " has " + std::to_string(info.channels) + " channels; two are needed";
        return false;
    }
    if (info.samplerate < kMinWavRateHz || info.samplerate > kMaxWavRateHz) {
        error = path + " claims a sample rate of " + describeRate(info.samplerate) + "; recordings of " +
                describeRate(kMinWavRateHz) + " to " + describeRate(kMaxWavRateHz) + " are read";
        return false;
    }
    if (info.frames <= 0) {
        error = path + " holds no samples";
        return false;
    }
    if (!(rateHz > 0.0) || !std::isfinite(rateHz)) {
        error = "cannot read " + path + " at " + describeRate(rateHz);
        return false;
    }
    fileRate_ = info.samplerate;
    frames_ = std::size_t(info.frames);
    if (std::fabs(fileRate_ - rateHz) > 1e-3 * rateHz) {
        soxr_error_t e = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        stream->resampler = soxr_create(fileRate_, rateHz, 2, &e, &io, &quality, nullptr);
        if (e || !stream->resampler) {
            error = std::string("cannot resample ") + path + ": " + (e ? e : "no resampler");
            return false;
        }
        stream->ratio = rateHz / fileRate_;
        frames_ = std::size_t(double(info.frames) * stream->ratio);
    }
    if (stream->resampler) {
        const std::size_t outFrames = std::size_t(std::ceil(kChunkFrames * stream->ratio)) + 64;
        stream->in.resize(2 * kChunkFrames);
        stream->inLeft.resize(kChunkFrames);
        stream->inRight.resize(kChunkFrames);
        stream->outLeft.resize(outFrames);
        stream->outRight.resize(outFrames);
    } else if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
        stream->pcm16 = true;
        stream->in16.resize(2 * kChunkFrames);
    } else {
        stream->in.resize(2 * kChunkFrames);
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
        if (s.pcm16) {
            const sf_count_t got = sf_readf_short(s.file.get(), s.in16.data(), sf_count_t(kChunkFrames));
            if (got <= 0) {
                s.fileEnded = s.drained = true;
                break;
            }
            makeRoom(std::size_t(got));
            int16_t* y = yellow_.data() + pending_;
            int16_t* g = green_.data() + pending_;
            const int16_t* frames = s.in16.data();
            for (sf_count_t i = 0; i < got; ++i) {
                y[i] = adUnitsOf16Bit(frames[2 * i]);
                g[i] = adUnitsOf16Bit(frames[2 * i + 1]);
            }
            pending_ += std::size_t(got);
            continue;
        }
        sf_count_t got = 0;
        if (!s.fileEnded) {
            got = sf_readf_float(s.file.get(), s.in.data(), sf_count_t(kChunkFrames));
            if (got <= 0) {
                got = 0;
                s.fileEnded = true;
            }
        }
        if (!s.resampler) {
            makeRoom(std::size_t(got));
            int16_t* y = yellow_.data() + pending_;
            int16_t* g = green_.data() + pending_;
            const float* frames = s.in.data();
            for (sf_count_t i = 0; i < got; ++i) {
                y[i] = adUnits(frames[2 * i]);
                g[i] = adUnits(frames[2 * i + 1]);
            }
            pending_ += std::size_t(got);
            s.drained = s.fileEnded;
            continue;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            s.inLeft[std::size_t(i)] = s.in[2 * std::size_t(i)];
            s.inRight[std::size_t(i)] = s.in[2 * std::size_t(i) + 1];
        }
        // All input is taken (none at the end of the file: the resampler
        // then gives what it still holds); each call fills at most the
        // output buffers.
        std::size_t offset = 0;
        do {
            const float* in[2] = {s.inLeft.data() + offset, s.inRight.data() + offset};
            float* out[2] = {s.outLeft.data(), s.outRight.data()};
            std::size_t used = 0, made = 0;
            if (soxr_process(s.resampler, got > 0 ? in : nullptr, std::size_t(got) - offset, &used, out,
                             s.outLeft.size(), &made))
                return false;
            makeRoom(made);
            for (std::size_t i = 0; i < made; ++i) {
                yellow_[pending_ + i] = adUnits(s.outLeft[i]);
                green_[pending_ + i] = adUnits(s.outRight[i]);
            }
            pending_ += made;
            offset += used;
            if (got == 0 && made == 0) s.drained = true;
            if (used == 0 && made == 0) break;
        } while (offset < std::size_t(got));
    }
    return pending_ - position_ >= count;
}

bool WavSource::nextBlock(int32_t* channel1, int32_t* channel2, std::size_t count) {
    if (count == 0) return false;
    if (pending_ - position_ < count && !fill(count)) return false;
    std::copy_n(yellow_.begin() + std::ptrdiff_t(position_), count, channel1);
    std::copy_n(green_.begin() + std::ptrdiff_t(position_), count, channel2);
    position_ += count;
    return true;
}

}  // namespace lc
