// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectral_lines.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "dsp/vector_clones.h"

namespace lc {
namespace {

// Bins either side of a bin that give its local median, and how far a
// line's flanks are followed at most.
constexpr int32_t kMedianReach = 32;
// Bins either side of a line's top that are left out of the band and over
// which its pattern is fitted: the main lobe and the first side lobes, where
// the model of its leakage fits worst.
constexpr int32_t kMainLobeBins = 6;
constexpr int kCancelSweeps = 3;
constexpr int32_t kLineHalfPowerBins = 4;
constexpr int kMaxExcludedBands = 9;

// The median of the bins within kMedianReach of bin b in [lo, hi), b itself
// left out: the element at the middle of the sorted window (0 for none).
double medianAround(std::span<const float> s, int32_t b, int32_t lo, int32_t hi) {
    float window[2 * kMedianReach];
    std::size_t count = 0;
    for (int32_t k = std::max(lo, b - kMedianReach); k < std::min(hi, b + kMedianReach + 1); ++k)
        if (k != b) window[count++] = s[std::size_t(k)];
    if (count == 0) return 0.0;
    std::nth_element(window, window + count / 2, window + count);
    return window[count / 2];
}

// Whether the median around b (as medianAround gives it) is at most
// s[b] / kLineExcess: at least count / 2 + 1 of its bins lie at or below
// that. Counting is a few vector compares where the median itself needs a
// partition, and most bins of a noise spectrum fail here. Exact, since
// kLineExcess is a power of two: s[b] / m >= 8 is s[b] >= 8 m for floats,
// and 8 m is a float again (infinite where the double would exceed every
// float, which no level reaches either).
LC_VECTOR_CLONES bool medianLowEnough(const float* s, int32_t b, int32_t lo, int32_t hi) {
    static_assert(kLineExcess == 8.0, "the count compares with an exact multiple");
    constexpr float excess = float(kLineExcess);
    const float level = s[b];
    const int32_t first = std::max(lo, b - kMedianReach), last = std::min(hi, b + kMedianReach + 1);
    int32_t below = 0;
    for (int32_t k = first; k < last; ++k) below += excess * s[k] <= level;
    below -= excess * level <= level;  // b itself is not in its window
    const int32_t count = last - first - 1;
    return count > 0 && below > count / 2;
}

// Bins around the local maximum `b` that hold more than half its power.
int32_t halfPowerWidth(std::span<const float> s, int32_t b, int32_t lo, int32_t hi) {
    const double half = double(s[std::size_t(b)]) / 2.0;
    int32_t left = b, right = b;
    while (left > lo && double(s[std::size_t(left - 1)]) > half) --left;
    while (right < hi - 1 && double(s[std::size_t(right + 1)]) > half) ++right;
    return right - left + 1;
}

}  // namespace

std::vector<SpectralLine> commonLines(std::span<const float> spectrum1, std::span<const float> spectrum2, uint32_t lo,
                                      uint32_t hi) {
    std::vector<SpectralLine> lines;
    const auto top = int32_t(std::min({std::size_t(hi), spectrum1.size(), spectrum2.size()}));
    const auto bottom = int32_t(lo);
    if (top - bottom < 2 * kMedianReach) return lines;
    // A value that does not order (NaN) makes the count meaningless; the
    // medians themselves still decide then.
    bool ordered = true;
    for (int32_t k = bottom; k < top; ++k) ordered = ordered && !std::isnan(spectrum1[std::size_t(k)]);
    for (int32_t b = bottom + 1; b < top - 1; ++b) {
        const auto s = std::size_t(b);
        if (!(spectrum1[s] >= spectrum1[s - 1] && spectrum1[s] > spectrum1[s + 1])) continue;
        if (ordered && !medianLowEnough(spectrum1.data(), b, bottom, top)) continue;
        const double m1 = medianAround(spectrum1, b, bottom, top);
        const double r1 = m1 > 0.0 ? double(spectrum1[s]) / m1 : 0.0;
        if (r1 < kLineExcess) continue;
        // The other channel's line may fall one bin beside.
        int32_t b2 = b;
        for (int32_t k = b - 1; k <= b + 1; ++k)
            if (spectrum2[std::size_t(k)] > spectrum2[std::size_t(b2)]) b2 = k;
        const double m2 = medianAround(spectrum2, b2, bottom, top);
        const double r2 = m2 > 0.0 ? double(spectrum2[std::size_t(b2)]) / m2 : 0.0;
        if (r2 < kLineExcess) continue;
        if (halfPowerWidth(spectrum1, b, bottom, top) > kLineHalfPowerBins ||
            halfPowerWidth(spectrum2, b2, bottom, top) > kLineHalfPowerBins)
            continue;
        const int32_t first = std::max(bottom, b - kMainLobeBins), last = std::min(top - 1, b + kMainLobeBins);
        if (!lines.empty() && int32_t(lines.back().last) >= first) {  // joins the line before
            SpectralLine& before = lines.back();
            before.last = uint32_t(std::max(int32_t(before.last), last));
            before.excess = std::max(before.excess, std::min(r1, r2));
            // A strong tone's first side lobes pass for lines of their own:
            // the line's top is the highest of them.
            if (spectrum1[s] > spectrum1[before.peak]) before.peak = uint32_t(b);
        } else {
            lines.push_back({uint32_t(first), uint32_t(last), std::min(r1, r2), uint32_t(b)});
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const SpectralLine& a, const SpectralLine& b) { return a.excess > b.excess; });
    return lines;
}

namespace {

// The power pattern of a tone between bins, relative to its top, in a block
// of N/2 samples transformed with N/2 zeros: |D(d)|^2 / (N/2)^2 with the
// Dirichlet kernel D(d) = sin(pi d / 2) / sin(pi d / N) at d bins off.
double tonePattern(double d, double n) {
    const double s = std::sin(std::numbers::pi * d / n);
    if (std::fabs(s) < 1e-12) return 1.0;
    const double top = std::sin(std::numbers::pi * d / 2.0);
    return top * top / (s * s) / (n * n / 4.0);
}

// The tone's frequency in bins near `peak`: where its pattern fits the
// cross spectrum's magnitude over the main lobe best.
double toneFrequency(std::span<const float> re, std::span<const float> im, int32_t peak, double n) {
    const int32_t last = int32_t(re.size()) - 1;
    auto misfit = [&](double f) {
        double fit = 0.0, norm = 0.0;
        for (int32_t k = std::max(0, peak - kMainLobeBins); k <= std::min(last, peak + kMainLobeBins); ++k) {
            const double g = std::hypot(double(re[std::size_t(k)]), double(im[std::size_t(k)]));
            const double p = tonePattern(double(k) - f, n);
            fit += g * p, norm += p * p;
        }
        double residual = 0.0;
        const double a = norm > 0.0 ? fit / norm : 0.0;
        for (int32_t k = std::max(0, peak - kMainLobeBins); k <= std::min(last, peak + kMainLobeBins); ++k) {
            const double g = std::hypot(double(re[std::size_t(k)]), double(im[std::size_t(k)]));
            const double e = g - a * tonePattern(double(k) - f, n);
            residual += e * e;
        }
        return residual;
    };
    double a = peak - 1.0, b = peak + 1.0;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = misfit(c), fd = misfit(d);
    for (int i = 0; i < 30; ++i) {
        if (fc < fd) {
            b = d, d = c, fd = fc;
            c = b - g * (b - a);
            fc = misfit(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + g * (b - a);
            fd = misfit(d);
        }
    }
    return (a + b) / 2.0;
}

}  // namespace

void cancelLines(DspState& st, const TParameterStruct& pa, const std::vector<SpectralLine>& lines) {
    const double n = pa.uiberechpkte;
    const std::size_t bins = std::size_t(pa.uiberechpkte / 2) + 1;
    if (st.fspec12real.size() < bins || st.fspec12imag.size() < bins || st.fspec1.size() < bins ||
        st.fspec2.size() < bins)
        return;
    std::span<float> re(st.fspec12real.data(), bins), im(st.fspec12imag.data(), bins);
    const auto last = int32_t(bins) - 1;
    // The frequencies from the spectrum as it is; the cross spectra fitted
    // again on what is left a few times, since the harmonics of a hum lie
    // close enough for each one's leakage to bias its neighbours' fit.
    std::vector<std::pair<int32_t, double>> tones;
    for (const SpectralLine& line : lines) {
        const auto peak = int32_t(line.peak);
        if (peak > 0 && peak < last) tones.emplace_back(peak, toneFrequency(re, im, peak, n));
    }
    for (int sweep = 0; sweep < kCancelSweeps; ++sweep) {
        for (const auto& [peak, f] : tones) {
            // The tone's cross spectrum at its top, fitted over the main
            // lobe: a constant complex value times the pattern.
            std::complex<double> cross = 0.0;
            double norm = 0.0;
            for (int32_t k = std::max(0, peak - kMainLobeBins); k <= std::min(last, peak + kMainLobeBins); ++k) {
                const double p = tonePattern(double(k) - f, n);
                cross += std::complex<double>(re[std::size_t(k)], im[std::size_t(k)]) * p;
                norm += p * p;
            }
            if (!(norm > 0.0)) continue;
            cross /= norm;
            // Its leakage over the whole spectrum, with the mirror image at -f.
            for (std::size_t k = 0; k < bins; ++k) {
                if (re[k] == 0.0f && im[k] == 0.0f) continue;  // the cut below 5 Hz holds nothing to take off
                const double p = tonePattern(double(k) - f, n), mirror = tonePattern(double(k) + f, n);
                const std::complex<double> tone = cross * p + std::conj(cross) * mirror;
                re[k] = float(double(re[k]) - tone.real());
                im[k] = float(double(im[k]) - tone.imag());
            }
        }
    }
}

int excludeLines(TParameterStruct& pa, const std::vector<SpectralLine>& lines) {
    int32_t ifreq[20];
    std::memcpy(ifreq, pa.ifreq, sizeof ifreq);
    int32_t count = std::clamp<int32_t>(ifreq[0], 0, kMaxExcludedBands);
    int added = 0;
    for (const SpectralLine& line : lines) {
        if (count == kMaxExcludedBands) break;
        ++count;
        ifreq[2 * count - 1] = int32_t(line.first);
        ifreq[2 * count] = int32_t(line.last);
        ++added;
    }
    ifreq[0] = count;
    std::memcpy(pa.ifreq, ifreq, sizeof ifreq);
    return added;
}

}  // namespace lc
