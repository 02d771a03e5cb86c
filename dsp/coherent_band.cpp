// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/coherent_band.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "dsp/spectral_lines.h"

namespace lc {
namespace {

// A bin of independent noise has a coherence of about 1 / passes with a
// deviation of about as much; a bin counts for the band when it holds more
// than twice that.
constexpr double kBinThreshold = 2.0;
// How far the stretch's summed coherence must stand above the noise, in
// deviations of that sum: the search takes the best of many stretches, so
// noise alone reaches a few.
constexpr double kClearExcess = 6.0;
constexpr uint32_t kFewestBins = 4;
// Neighbouring bins of a block padded to twice its length are not
// independent: a sum over L of them scatters as one over about 2 L / 2.
constexpr double kPaddedBinScatter = 2.0;

}  // namespace

std::optional<CoherentBand> coherentBand(const DspState& st, const TParameterStruct& pa, double passes) {
    const uint32_t half = pa.uiberechpkte / 2;
    if (!(passes >= 1.0) || st.fspec1.size() <= half || st.fspec2.size() <= half || st.fspec12real.size() <= half ||
        st.fspec12imag.size() <= half)
        return std::nullopt;
    const auto clampBin = [half](int32_t b) { return uint32_t(std::clamp<int32_t>(b, 0, int32_t(half))); };
    const uint32_t lo = clampBin(pa.iculispec), hi = std::max(lo, clampBin(pa.icurespec));

    // Bins that say nothing of the leak: the excluded bands and the lines
    // both channels hear, which are coherent but narrow.
    std::vector<bool> neutral(half + 1, false);
    int32_t ifreq[20];
    std::memcpy(ifreq, pa.ifreq, sizeof ifreq);
    for (int32_t k = 1; k <= std::clamp<int32_t>(ifreq[0], 0, 9); ++k)
        for (int32_t b = std::max(ifreq[2 * k - 1], 0); b <= std::min(ifreq[2 * k], int32_t(half)); ++b)
            neutral[std::size_t(b)] = true;
    const std::span<const float> s1(st.fspec1.data(), half + 1), s2(st.fspec2.data(), half + 1);
    for (const SpectralLine& line : commonLines(s1, s2, lo, hi + 1))
        for (uint32_t b = line.first; b <= line.last; ++b) neutral[b] = true;

    // A bin's coherence, or none for a bin that says nothing: neutral, or
    // without power or cross spectrum (the cut at the lowest bins).
    auto coherenceAt = [&](uint32_t b) -> std::optional<double> {
        const double power = double(st.fspec1[b]) * double(st.fspec2[b]);
        const double re = st.fspec12real[b], im = st.fspec12imag[b];
        if (neutral[b] || !(power > 0.0) || (re == 0.0 && im == 0.0)) return std::nullopt;
        return std::min(1.0, (re * re + im * im) / power);
    };

    // The stretch of the largest summed coherence above the bin threshold
    // (the maximum-sum run); neutral bins neither add nor break it.
    const double noise = 1.0 / passes;
    double run = 0.0, best = 0.0;
    uint32_t runFirst = lo, bestFirst = 0, bestLast = 0;
    bool found = false;
    for (uint32_t b = lo; b <= hi; ++b) {
        const std::optional<double> coherence = coherenceAt(b);
        if (!coherence) continue;
        if (run <= 0.0) run = 0.0, runFirst = b;
        run += *coherence - kBinThreshold * noise;
        if (run > best) best = run, bestFirst = runFirst, bestLast = b, found = true;
    }
    if (!found) return std::nullopt;

    // How clearly the stretch stands out: its coherence above the noise
    // level against the scatter of that sum for independent noise.
    double above = 0.0;
    uint32_t counted = 0;
    for (uint32_t b = bestFirst; b <= bestLast; ++b)
        if (const std::optional<double> coherence = coherenceAt(b)) above += *coherence - noise, ++counted;
    if (counted < kFewestBins) return std::nullopt;
    const double excess = above / (noise * std::sqrt(kPaddedBinScatter * counted));
    if (!(excess >= kClearExcess)) return std::nullopt;
    return CoherentBand{bestFirst, bestLast, excess};
}

}  // namespace lc
