// SPDX-License-Identifier: GPL-3.0-or-later
// Samples in the A/D board's units: what a recording or a sound card hands
// the engine, so that levels, thresholds and level bars behave as with the
// board. Inline, so that the conversion loops of a block run in vectors.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace lc {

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

}  // namespace lc
