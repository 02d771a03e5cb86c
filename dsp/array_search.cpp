// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/array_search.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lc {

namespace {

template <typename T, typename Better>
float scan(int32_t ianfang, int32_t iende, int32_t& iadr, const T* values, Better better) {
    T best = values[ianfang];
    int32_t at = 0;
    for (int32_t i = ianfang + 1; i < iende; ++i) {
        if (better(values[i], best)) {
            best = values[i];
            at = i - ianfang;
        }
    }
    iadr = at;
    return static_cast<float>(best);
}

#if defined(__SSE2__)
// The same result as the scan for floats, in two vector passes: the extreme
// value first (a NaN never replaces the current value, as in the scan),
// then its first position. A NaN at the start stays, as in the scan.
template <bool Largest>
float vectorScan(int32_t ianfang, int32_t iende, int32_t& iadr, const float* values) {
    const float first = values[ianfang];
    iadr = 0;
    if (std::isnan(first) || iende - ianfang < 16) {
        auto better = [](float a, float b) { return Largest ? a > b : a < b; };
        return scan(ianfang, iende, iadr, values, better);
    }
    auto pick = [](__m128 x, __m128 acc) { return Largest ? _mm_max_ps(x, acc) : _mm_min_ps(x, acc); };
    __m128 acc = _mm_set1_ps(first);
    int32_t i = ianfang;
    for (; i + 4 <= iende; i += 4) acc = pick(_mm_loadu_ps(values + i), acc);
    float lanes[4];
    _mm_storeu_ps(lanes, acc);
    float best = lanes[0];
    for (int k = 1; k < 4; ++k) best = Largest ? (lanes[k] > best ? lanes[k] : best) : (lanes[k] < best ? lanes[k] : best);
    for (; i < iende; ++i) best = Largest ? (values[i] > best ? values[i] : best) : (values[i] < best ? values[i] : best);

    const __m128 target = _mm_set1_ps(best);
    for (i = ianfang; i + 4 <= iende; i += 4) {
        const int mask = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(values + i), target));
        if (mask != 0) break;
    }
    for (; i < iende; ++i) {
        if (values[i] == best) {
            iadr = i - ianfang;
            return values[i];  // keeps the sign of a first zero
        }
    }
    return first;
}
#endif

}  // namespace

float fmaxarray(uint8_t ucintfloat, int32_t ianfang, int32_t iende, int32_t& imaxadr,
                const int32_t* ifunction, const float* ffunction) {
    // Strictly larger only: among equal maxima the first one stays.
    auto larger = [](auto a, auto b) { return a > b; };
    if (ucintfloat == 0) return scan(ianfang, iende, imaxadr, ifunction, larger);
#if defined(__SSE2__)
    return vectorScan<true>(ianfang, iende, imaxadr, ffunction);
#else
    return scan(ianfang, iende, imaxadr, ffunction, larger);
#endif
}

float fminarray(uint8_t ucintfloat, int32_t ianfang, int32_t iende, int32_t& iminadr,
                const int32_t* ifunction, const float* ffunction) {
    auto smaller = [](auto a, auto b) { return a < b; };
    if (ucintfloat == 0) return scan(ianfang, iende, iminadr, ifunction, smaller);
#if defined(__SSE2__)
    return vectorScan<false>(ianfang, iende, iminadr, ffunction);
#else
    return scan(ianfang, iende, iminadr, ffunction, smaller);
#endif
}

}  // namespace lc
