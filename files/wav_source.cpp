#include "files/wav_source.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lc {
namespace {

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Resamples one channel; libsoxr's one-shot call handles the whole signal.
bool resample(const std::vector<float>& in, double fromHz, double toHz, std::vector<float>& out,
              std::string& error) {
    out.assign(static_cast<std::size_t>(std::ceil(in.size() * toHz / fromHz)) + 16, 0.0f);
    std::size_t done = 0;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t e = soxr_oneshot(fromHz, toHz, 1, in.data(), in.size(), nullptr, out.data(), out.size(), &done,
                                  &io, &quality, nullptr);
    if (e) {
        error = std::string("cannot resample: ") + e;
        return false;
    }
    out.resize(done);
    return true;
}

}  // namespace

int16_t toAdUnits(float x) {
    if (!std::isfinite(x)) return 0;
    float v = std::round(x * 2048.0f);
    return static_cast<int16_t>(std::clamp(v, -2048.0f, 2047.0f));
}

bool WavSource::open(const std::string& path, double rateHz, std::string& error) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels != 2) {
        error = path + " has " + std::to_string(info.channels) + " channels; two are needed";
        return false;
    }
    if (info.samplerate <= 0 || info.frames <= 0) {
        error = path + " holds no samples";
        return false;
    }
    fileRate_ = info.samplerate;
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * 2);
    sf_count_t got = sf_readf_float(file.get(), interleaved.data(), info.frames);
    std::vector<float> ch[2];
    for (int c = 0; c < 2; ++c) {
        ch[c].resize(static_cast<std::size_t>(got));
        for (sf_count_t i = 0; i < got; ++i) ch[c][i] = interleaved[2 * i + c];
    }
    if (std::fabs(fileRate_ - rateHz) > 1e-3 * rateHz) {
        for (auto& samples : ch) {
            std::vector<float> resampled;
            if (!resample(samples, fileRate_, rateHz, resampled, error)) return false;
            samples.swap(resampled);
        }
    }
    const std::size_t n = std::min(ch[0].size(), ch[1].size());
    yellow_.resize(n);
    green_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        yellow_[i] = toAdUnits(ch[0][i]);
        green_[i] = toAdUnits(ch[1][i]);
    }
    position_ = 0;
    return true;
}

bool WavSource::nextBlock(int32_t* channel1, int32_t* channel2, std::size_t count) {
    if (count == 0 || yellow_.size() - position_ < count) return false;
    std::copy_n(yellow_.begin() + position_, count, channel1);
    std::copy_n(green_.begin() + position_, count, channel2);
    position_ += count;
    return true;
}

}  // namespace lc
