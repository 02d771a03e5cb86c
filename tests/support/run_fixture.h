// SPDX-License-Identifier: GPL-3.0-or-later
// A headless program state with a short stretch, and a scripted source of
// blocks: one noise source reaches channel 2 `delay` samples after channel 1,
// inside a chosen band, on top of independent noise of each channel.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "app/measurement_run.h"
#include "app/program_state.h"
#include "app/startup.h"

namespace lc::test {

// Frequencies are fractions of the sampling rate (0 .. 0.5).
struct Band {
    double low = 0.0, high = 0.5;
};

struct Scenario {
    int32_t delay = 0;         // samples channel 2 lags channel 1
    Band common{0.02, 0.48};   // band of the noise both channels hear
    double commonLevel = 400;  // amplitude of the shared noise
    Band own{0.02, 0.48};      // band of each channel's own noise
    double ownLevel = 0;       // its amplitude
    int components = 60;       // sinusoids per band
};

// Blocks of random-phase sinusoids: the same phases on both channels for the
// shared band (shifted by the delay), independent ones for each channel's own
// noise. Seeded, so every run sees the same blocks.
class ScriptedBlocks {
public:
    explicit ScriptedBlocks(Scenario s, uint32_t seed = 12345) : s_(s), rng_(seed) {}

    // Block powers the disturbance check sees, by block number (from 0).
    std::function<float(int)> power1 = [](int) { return 1000.0f; };
    std::function<float(int)> power2 = [](int) { return 1000.0f; };

    int blocksRead() const { return blocks_; }

    // Blocks the source has; reading beyond them fails.
    int available = 1 << 30;

    bool read(ProgramState& st, TParameterStruct& pa) {
        if (blocks_ >= available) return false;
        const uint32_t e = pa.uieinlese;
        std::vector<double> c1(e, 0.0), c2(e, 0.0);
        addSinusoids(c1, c2, s_.common, s_.commonLevel, s_.delay);
        addSinusoids(c1, c1, s_.own, s_.ownLevel, 0, /*onlyFirst=*/true);
        addSinusoids(c2, c2, s_.own, s_.ownLevel, 0, /*onlyFirst=*/true);
        for (uint32_t i = 0; i < e && i < st.ikanal1.size(); ++i) {
            st.ikanal1[i] = int32_t(std::lround(c1[i]));
            st.ikanal2[i] = int32_t(std::lround(c2[i]));
        }
        st.fmittelwert1 = st.fmittelwert2 = 0.0f;
        st.fleistung1 = power1(blocks_);
        st.fleistung2 = power2(blocks_);
        ++blocks_;
        return true;
    }

    BlockSource source() {
        BlockSource b;
        b.readBlock = [this](ProgramState& st, TParameterStruct& pa) { return read(st, pa); };
        b.setGains = [](ProgramState&, TParameterStruct& pa) { pa.fverstgelb = pa.fverstgruen = 1.0f; };
        return b;
    }

private:
    // a[i] += x(i + delay), b[i] += x(i): b lags a by `delay` samples.
    void addSinusoids(std::vector<double>& a, std::vector<double>& b, Band band, double level, int32_t delay,
                      bool onlyFirst = false) {
        if (level <= 0) return;
        std::uniform_real_distribution<double> freq(band.low, band.high), phase(0.0, 2.0 * M_PI);
        for (int k = 0; k < s_.components; ++k) {
            const double f = freq(rng_), p = phase(rng_);
            for (std::size_t i = 0; i < a.size(); ++i) {
                a[i] += level * std::cos(2.0 * M_PI * f * double(i + delay) + p);
                if (!onlyFirst) b[i] += level * std::cos(2.0 * M_PI * f * double(i) + p);
            }
        }
    }

    Scenario s_;
    std::mt19937 rng_;
    int blocks_ = 0;
};

// A program state without window: the built-in measurement on one section
// of `length` m at `velocity` m/s, disturbance suppression off, the last
// measured powers 1000 on both channels with unit gains.
inline std::unique_ptr<ProgramState> makeState(float length, float velocity) {
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    setStartDefaults(*st, ".");
    setBuiltinMeasurement(*st);
    TParameterStruct& pa = st->parameterStruct;
    pa.flaenge[0][0][0] = length;
    pa.fvschall[0][0][0] = velocity;
    pa.ucsteuer[steuer::kSuppression] = 2;
    pa.fverstgelb = pa.fverstgruen = 1.0f;
    pa.fleistgelbvor = pa.fleistgruenvor = 1000.0f;
    st->palaS = pa;
    st->simRandom.seed(7);
    return st;
}

// One section whose set-up gives N = 256 at 10 kHz (5 m at 1000 m/s).
inline std::unique_ptr<ProgramState> makeShortStretch() { return makeState(5.0f, 1000.0f); }
// N = 1024 at 10 kHz (20 m at 1000 m/s: 200 samples of transit time).
inline std::unique_ptr<ProgramState> makeMediumStretch() { return makeState(20.0f, 1000.0f); }

}  // namespace lc::test
