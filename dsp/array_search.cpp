// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/array_search.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(LC_AVX2_ONLY)
#define LC_SEARCH_AVX512 1
#include <immintrin.h>
#else
#define LC_SEARCH_AVX512 0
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
    for (int k = 1; k < 4; ++k)
        best = Largest ? (lanes[k] > best ? lanes[k] : best) : (lanes[k] < best ? lanes[k] : best);
    for (; i < iende; ++i)
        best = Largest ? (values[i] > best ? values[i] : best) : (values[i] < best ? values[i] : best);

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

#if LC_SEARCH_AVX512
bool wideScanAvailable() {
    static const bool available = __builtin_cpu_supports("avx512f");
    return available;
}

#pragma GCC push_options
#pragma GCC target("avx512f")
// GCC 12's AVX-512 intrinsics fill the lanes they leave undefined from a
// self-initialised variable, which the uninitialised-use warnings report
// wherever one is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

template <bool Largest>
inline __m512 pick16(__m512 x, __m512 acc) {
    return Largest ? _mm512_max_ps(x, acc) : _mm512_min_ps(x, acc);
}

// vectorScan on vectors of sixteen with four running extremes, which keeps
// the chain of comparisons short: the extreme is the same value whichever
// lane finds it, and the first position holding it is searched for after.
// For ranges of 64 values or more, a first value that is not a NaN.
template <bool Largest>
float wideScan(int32_t ianfang, int32_t iende, int32_t& iadr, const float* values) {
    const float first = values[ianfang];
    auto better = [](float a, float b) { return Largest ? a > b : a < b; };
    __m512 acc[4];
    for (auto& a : acc) a = _mm512_set1_ps(first);
    int32_t i = ianfang;
    for (; i + 64 <= iende; i += 64)
        for (int k = 0; k < 4; ++k) acc[k] = pick16<Largest>(_mm512_loadu_ps(values + i + 16 * k), acc[k]);
    for (; i + 16 <= iende; i += 16) acc[0] = pick16<Largest>(_mm512_loadu_ps(values + i), acc[0]);
    for (int k = 1; k < 4; ++k) acc[0] = pick16<Largest>(acc[k], acc[0]);
    float lanes[16];
    _mm512_storeu_ps(lanes, acc[0]);
    float best = lanes[0];
    for (int k = 1; k < 16; ++k) best = better(lanes[k], best) ? lanes[k] : best;
    for (; i < iende; ++i) best = better(values[i], best) ? values[i] : best;

    const __m512 target = _mm512_set1_ps(best);
    for (i = ianfang; i + 16 <= iende; i += 16) {
        const __mmask16 equal = _mm512_cmp_ps_mask(_mm512_loadu_ps(values + i), target, _CMP_EQ_OQ);
        if (equal != 0) {
            i += __builtin_ctz(equal);
            break;
        }
    }
    for (; i < iende; ++i) {
        if (values[i] == best) {
            iadr = i - ianfang;
            return values[i];  // keeps the sign of a first zero
        }
    }
    iadr = 0;
    return first;
}

#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

// The extreme of a float range: in the widest vectors this processor has.
template <bool Largest>
float floatScan(int32_t ianfang, int32_t iende, int32_t& iadr, const float* values) {
#if LC_SEARCH_AVX512
    if (iende - ianfang >= 64 && !std::isnan(values[ianfang]) && wideScanAvailable())
        return wideScan<Largest>(ianfang, iende, iadr, values);
#endif
#if defined(__SSE2__)
    return vectorScan<Largest>(ianfang, iende, iadr, values);
#else
    auto better = [](float a, float b) { return Largest ? a > b : a < b; };
    return scan(ianfang, iende, iadr, values, better);
#endif
}

}  // namespace

float fmaxarray(uint8_t ucintfloat, int32_t ianfang, int32_t iende, int32_t& imaxadr, const int32_t* ifunction,
                const float* ffunction) {
    // Strictly larger only: among equal maxima the first one stays.
    auto larger = [](auto a, auto b) { return a > b; };
    if (ucintfloat == 0) return scan(ianfang, iende, imaxadr, ifunction, larger);
    return floatScan<true>(ianfang, iende, imaxadr, ffunction);
}

float fminarray(uint8_t ucintfloat, int32_t ianfang, int32_t iende, int32_t& iminadr, const int32_t* ifunction,
                const float* ffunction) {
    auto smaller = [](auto a, auto b) { return a < b; };
    if (ucintfloat == 0) return scan(ianfang, iende, iminadr, ifunction, smaller);
    return floatScan<false>(ianfang, iende, iminadr, ffunction);
}

}  // namespace lc
