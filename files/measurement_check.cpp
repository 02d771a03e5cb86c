#include "files/measurement_check.h"

#include <bit>
#include <initializer_list>

namespace lc {
namespace {

bool inBins(int32_t index, int32_t lastBin) { return index >= 0 && index <= lastBin; }

// Largest value each option byte can hold: section count - 1, correlation
// kind, result curve, filtering, cursor plot, table quarter.
struct OptionLimit {
    int index;
    uint8_t max;
};
constexpr OptionLimit kOptionLimits[] = {{2, 2}, {6, 2}, {8, 1}, {26, 1}, {39, 3}, {46, 3}};

}  // namespace

bool transformLengthValid(uint32_t n) {
    return n >= kMinTransformLength && n <= kMaxTransformLength && std::has_single_bit(n);
}

bool transformSetupValid(const TParameterStruct& pa) {
    const uint32_t n = pa.uiberechpkte;
    if (!transformLengthValid(n) || pa.ucseg != 1) return false;
    return pa.uiberechd2 == n / 2 && pa.uiberechd4 == n / 4 && pa.uiberech3d4 == 3 * (n / 4) &&
           pa.uiberechd10 == n / 10 && pa.uiberechseg == n && pa.uiberechsegd2 == n / 2 &&
           pa.uiberechsegd4 == n / 4 && pa.uieinlese == 2 * (n / 4);
}

bool excludedBandsValid(const BandTable& ifreq, int32_t lastBin) {
    if (ifreq[0] < 0 || ifreq[0] > 9) return false;
    for (int b = 1; b <= ifreq[0]; ++b) {
        const int32_t lo = ifreq[2 * b - 1], hi = ifreq[2 * b];
        if (!inBins(lo, lastBin) || !inBins(hi, lastBin) || lo > hi) return false;
    }
    return true;
}

bool viewStateValid(const TParameterStruct& pa) {
    for (const auto& limit : kOptionLimits)
        if (pa.ucsteuer[limit.index] > limit.max) return false;
    const auto lastBin = static_cast<int32_t>(pa.uiberechpkte / 2);
    for (int32_t index : {pa.ianfangkkf, pa.iendekkf, pa.icurskkf, pa.ianfangspec, pa.iendespec, pa.icursspec,
                          pa.iculispec, pa.icurespec})
        if (!inBins(index, lastBin)) return false;
    return excludedBandsValid(bandsOf(pa), lastBin);
}

bool curveStateValid(const TKurvenStruct& k, int32_t lastBin) {
    for (int32_t index : {k.ianfadr, k.iendadr, k.icurs, k.icursli, k.icursre})
        if (!inBins(index, lastBin)) return false;
    return excludedBandsValid(bandsOf(k), lastBin);
}

}  // namespace lc
