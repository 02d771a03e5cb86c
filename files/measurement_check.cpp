// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/measurement_check.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

namespace lc {
namespace {

// Largest value each option byte can hold: section count - 1, correlation
// kind, result curve, filtering, cursor plot, table quarter.
struct OptionLimit {
    int index;
    uint8_t max;
};
// optionsValid walks this table, so a further option byte needs only an entry here.
constexpr OptionLimit kOptionLimits[] = {{2, 2}, {6, 2}, {8, 1}, {26, 1}, {39, 3}, {46, 3}};

// The band tables of the packed records are not aligned: they are read and
// written through copies.
template <typename Record>
int32_t bandCount(const Record& record) {
    // The first slot of the table is the number of bands; their edges follow in pairs.
    int32_t n;
    std::memcpy(&n, record.ifreq, sizeof n);
    return n;
}

template <typename Record>
void limitBands(Record& record, int32_t lastBin) {
    int32_t ifreq[20];
    std::memcpy(ifreq, record.ifreq, sizeof ifreq);
    // The count is clamped for this loop only and is written back as it was. A negative count
    // leaves every edge alone. Band b has its edges in slots 2b-1 and 2b, so band 1 uses slots 1
    // and 2.
    for (int b = 1; b <= std::clamp(ifreq[0], 0, kMaxExcludedBands); ++b) {
        ifreq[2 * b - 1] = std::clamp(ifreq[2 * b - 1], 0, lastBin);
        ifreq[2 * b] = std::clamp(ifreq[2 * b], 0, lastBin);
    }
    std::memcpy(record.ifreq, ifreq, sizeof ifreq);
}

int32_t limited(int32_t index, int32_t lastBin) { return std::clamp(index, 0, lastBin); }
int32_t limitedZoom(int32_t zoom) { return std::clamp(zoom, 1, kMaxCurveZoom); }
// The upper limit is the number of points, one more than the last index: 1 to 513 for a lastBin of
// 512.
int32_t limitedStretch(int32_t stretch, int32_t lastBin) { return std::clamp(stretch, 1, lastBin + 1); }

}  // namespace

bool transformLengthValid(uint32_t n) {
    // has_single_bit lets only powers of two through.
    return n >= kMinTransformLength && n <= kMaxTransformLength && std::has_single_bit(n);
}

bool transformSetupValid(const TParameterStruct& pa) {
    const uint32_t n = pa.uiberechpkte;
    if (!transformLengthValid(n) || pa.ucseg != 1) return false;
    // Every stored length must agree with the one derived from n by whole-number division. For n =
    // 1024 these are 512, 256, 768 and 102, and uieinlese is 512.
    return pa.uiberechd2 == n / 2 && pa.uiberechd4 == n / 4 && pa.uiberech3d4 == 3 * (n / 4) &&
           pa.uiberechd10 == n / 10 && pa.uiberechseg == n && pa.uiberechsegd2 == n / 2 && pa.uiberechsegd4 == n / 4 &&
           pa.uieinlese == 2 * (n / 4);
}

bool optionsValid(const TParameterStruct& pa) {
    for (const auto& limit : kOptionLimits)
        if (pa.ucsteuer[limit.index] > limit.max) return false;
    // The count is refused here, not clamped, because limitBands leaves a wrong count in the
    // record.
    const int32_t bands = bandCount(pa);
    return bands >= 0 && bands <= kMaxExcludedBands;
}

bool curveBandsValid(const TKurvenStruct& k) {
    const int32_t bands = bandCount(k);
    return bands >= 0 && bands <= kMaxExcludedBands;
}

// Moves stray positions to the nearest end of the axis instead of refusing the record. lastBin
// must not be negative, since std::clamp needs its lower limit to be no greater than its upper
// one. Start and end are limited separately, so their order is not checked.
void limitViewState(TParameterStruct& pa, int32_t lastBin) {
    pa.ianfangkkf = limited(pa.ianfangkkf, lastBin);
    pa.iendekkf = limited(pa.iendekkf, lastBin);
    pa.icurskkf = limited(pa.icurskkf, lastBin);
    pa.ianfangspec = limited(pa.ianfangspec, lastBin);
    pa.iendespec = limited(pa.iendespec, lastBin);
    pa.icursspec = limited(pa.icursspec, lastBin);
    pa.iculispec = limited(pa.iculispec, lastBin);
    pa.icurespec = limited(pa.icurespec, lastBin);
    pa.izoomkkf = limitedZoom(pa.izoomkkf);
    pa.istauchkkf = limitedStretch(pa.istauchkkf, lastBin);
    pa.izoomspec = limitedZoom(pa.izoomspec);
    pa.istauchspec = limitedStretch(pa.istauchspec, lastBin);
    limitBands(pa, lastBin);
}

// Follows the same rules as the overload for the parameter record, here for the view of a single
// curve record.
void limitViewState(TKurvenStruct& k, int32_t lastBin) {
    k.ianfadr = limited(k.ianfadr, lastBin);
    k.iendadr = limited(k.iendadr, lastBin);
    k.icurs = limited(k.icurs, lastBin);
    k.icursli = limited(k.icursli, lastBin);
    k.icursre = limited(k.icursre, lastBin);
    k.izoom = limitedZoom(k.izoom);
    k.istauch = limitedStretch(k.istauch, lastBin);
    limitBands(k, lastBin);
}

void limitThreePointDelays(TErgebnisStruct& er, int32_t lastBin) {
    int32_t delays[3];
    std::memcpy(delays, er.ikkfdelt3pkt, sizeof delays);
    delays[0] = limited(delays[0], lastBin);
    delays[1] = limited(delays[1], lastBin);
    // The third delay may be negative, so its range runs both ways: for a lastBin of 512 it is
    // -512 to 512, while the first two stay within 0 to 512.
    delays[2] = std::clamp(delays[2], -lastBin, lastBin);
    std::memcpy(er.ikkfdelt3pkt, delays, sizeof delays);
}

}  // namespace lc
