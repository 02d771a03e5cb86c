#include "dsp/spectral_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lc {
namespace {

// Bins either side of a bin that give its local median, and how far a
// line's flanks are followed at most.
constexpr int32_t kMedianReach = 32;
constexpr int32_t kFlankReach = 128;
// A strong tone's leakage falls off slowly and raises the local median, so
// its flanks are followed down to the floor of a wider neighbourhood.
constexpr int32_t kFloorReach = 256;
// A tone's half-power width in a block of N/2 samples padded to N is about
// two bins; a resonance of the pipe is wider.
constexpr int32_t kLineHalfPowerBins = 4;
constexpr int kMaxExcludedBands = 9;

std::vector<double> localMedians(std::span<const float> s, int32_t lo, int32_t hi) {
    std::vector<double> medians(s.size(), 0.0);
    std::vector<float> window;
    for (int32_t b = lo; b < hi; ++b) {
        window.clear();
        for (int32_t k = std::max(lo, b - kMedianReach); k < std::min(hi, b + kMedianReach + 1); ++k)
            if (k != b) window.push_back(s[std::size_t(k)]);
        if (window.empty()) continue;
        auto middle = window.begin() + std::ptrdiff_t(window.size() / 2);
        std::nth_element(window.begin(), middle, window.end());
        medians[std::size_t(b)] = *middle;
    }
    return medians;
}

// The median of `s` within kFloorReach of bin b, without the bins within
// kMedianReach of it.
double floorAround(std::span<const float> s, int32_t b, int32_t lo, int32_t hi) {
    std::vector<float> values;
    for (int32_t k = std::max(lo, b - kFloorReach); k < std::min(hi, b + kFloorReach + 1); ++k)
        if (std::abs(k - b) > kMedianReach) values.push_back(s[std::size_t(k)]);
    if (values.empty()) return 0.0;
    auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double ratio(std::span<const float> s, const std::vector<double>& medians, int32_t b) {
    const double m = medians[std::size_t(b)];
    return m > 0.0 ? double(s[std::size_t(b)]) / m : 0.0;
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
    const std::vector<double> m1 = localMedians(spectrum1, bottom, top), m2 = localMedians(spectrum2, bottom, top);
    for (int32_t b = bottom + 1; b < top - 1; ++b) {
        const auto s = std::size_t(b);
        if (!(spectrum1[s] >= spectrum1[s - 1] && spectrum1[s] > spectrum1[s + 1])) continue;
        const double r1 = ratio(spectrum1, m1, b);
        // The other channel's line may fall one bin beside.
        int32_t b2 = b;
        for (int32_t k = b - 1; k <= b + 1; ++k)
            if (spectrum2[std::size_t(k)] > spectrum2[std::size_t(b2)]) b2 = k;
        const double r2 = ratio(spectrum2, m2, b2);
        if (r1 < kLineExcess || r2 < kLineExcess) continue;
        if (halfPowerWidth(spectrum1, b, bottom, top) > kLineHalfPowerBins ||
            halfPowerWidth(spectrum2, b2, bottom, top) > kLineHalfPowerBins)
            continue;
        const double floor1 = floorAround(spectrum1, b, bottom, top), floor2 = floorAround(spectrum2, b2, bottom, top);
        auto raised = [&](int32_t k) {
            return double(spectrum1[std::size_t(k)]) > 2.0 * floor1 || double(spectrum2[std::size_t(k)]) > 2.0 * floor2;
        };
        int32_t first = b, last = b;
        while (first > bottom && b - first < kFlankReach && raised(first - 1)) --first;
        while (last < top - 1 && last - b < kFlankReach && raised(last + 1)) ++last;
        first = std::max(bottom, first - 1);
        last = std::min(top - 1, last + 1);
        if (!lines.empty() && int32_t(lines.back().last) >= first) {  // joins the line before
            lines.back().last = uint32_t(std::max(int32_t(lines.back().last), last));
            lines.back().excess = std::max(lines.back().excess, std::min(r1, r2));
        } else {
            lines.push_back({uint32_t(first), uint32_t(last), std::min(r1, r2)});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const SpectralLine& a, const SpectralLine& b) { return a.excess > b.excess; });
    return lines;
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
