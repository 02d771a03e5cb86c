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

}  // namespace

struct WavSource::Stream {
    std::unique_ptr<SNDFILE, SndfileCloser> file;
    soxr_t resampler = nullptr;  // none when the file has the rate asked for
    double ratio = 1.0;          // output frames per input frame
    std::vector<float> in, out;  // interleaved frames of one step
    bool fileEnded = false;      // the file gave its last frame
    bool drained = false;        // and the resampler its last output

    ~Stream() {
        if (resampler) soxr_delete(resampler);
    }
};

WavSource::WavSource() = default;
WavSource::~WavSource() = default;

int16_t toAdUnits(float x) { return adUnits(x); }

bool WavSource::open(const std::string& path, double rateHz, std::string& error) {
    stream_.reset();
    yellow_.clear();
    green_.clear();
    position_ = frames_ = 0;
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
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        stream->resampler = soxr_create(fileRate_, rateHz, 2, &e, &io, &quality, nullptr);
        if (e || !stream->resampler) {
            error = std::string("cannot resample ") + path + ": " + (e ? e : "no resampler");
            return false;
        }
        stream->ratio = rateHz / fileRate_;
        frames_ = std::size_t(double(info.frames) * stream->ratio);
    }
    stream->in.resize(2 * kChunkFrames);
    stream->out.resize(2 * (std::size_t(std::ceil(kChunkFrames * stream->ratio)) + 64));
    stream_ = std::move(stream);
    return true;
}

// Reads and converts until `count` frames wait or the file has no more.
bool WavSource::fill(std::size_t count) {
    if (!stream_) return false;
    Stream& s = *stream_;
    auto append = [&](const float* frames, std::size_t n) {
        const std::size_t at = yellow_.size();
        yellow_.resize(at + n);
        green_.resize(at + n);
        int16_t* y = yellow_.data() + at;
        int16_t* g = green_.data() + at;
        for (std::size_t i = 0; i < n; ++i) {
            y[i] = adUnits(frames[2 * i]);
            g[i] = adUnits(frames[2 * i + 1]);
        }
    };
    // Frames handed out are dropped before new ones come in.
    if (position_ > 0) {
        yellow_.erase(yellow_.begin(), yellow_.begin() + std::ptrdiff_t(position_));
        green_.erase(green_.begin(), green_.begin() + std::ptrdiff_t(position_));
        position_ = 0;
    }
    const std::size_t outFrames = s.out.size() / 2;
    while (yellow_.size() < count && !s.drained) {
        sf_count_t got = 0;
        if (!s.fileEnded) {
            got = sf_readf_float(s.file.get(), s.in.data(), sf_count_t(kChunkFrames));
            if (got <= 0) {
                got = 0;
                s.fileEnded = true;
            }
        }
        if (!s.resampler) {
            append(s.in.data(), std::size_t(got));
            s.drained = s.fileEnded;
            continue;
        }
        if (got > 0) {
            // All input is taken; the output buffer holds what one step gives.
            std::size_t offset = 0;
            while (offset < std::size_t(got)) {
                std::size_t used = 0, made = 0;
                if (soxr_process(s.resampler, s.in.data() + 2 * offset, std::size_t(got) - offset, &used,
                                 s.out.data(), outFrames, &made))
                    return false;
                append(s.out.data(), made);
                offset += used;
                if (used == 0 && made == 0) break;
            }
        } else {
            // End of input: the resampler gives what it still holds.
            std::size_t made = 0;
            if (soxr_process(s.resampler, nullptr, 0, nullptr, s.out.data(), outFrames, &made)) return false;
            append(s.out.data(), made);
            if (made == 0) s.drained = true;
        }
    }
    return yellow_.size() >= count;
}

bool WavSource::nextBlock(int32_t* channel1, int32_t* channel2, std::size_t count) {
    if (count == 0) return false;
    if (yellow_.size() - position_ < count && !fill(count)) return false;
    std::copy_n(yellow_.begin() + std::ptrdiff_t(position_), count, channel1);
    std::copy_n(green_.begin() + std::ptrdiff_t(position_), count, channel2);
    position_ += count;
    return true;
}

}  // namespace lc
