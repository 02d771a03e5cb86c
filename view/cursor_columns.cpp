// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/cursor_columns.h"

#include <algorithm>

#include "dsp/array_search.h"

namespace lc {

namespace {

// Centring offset of a curve that is narrower than its plot.
int32_t centringOffset(const TKurvenStruct& kS, int32_t istauch, int32_t izoom) {
    if (kS.uclisy == 0) return 0;
    const int32_t n = kS.ixend - kS.ixanf;
    return std::max(0, (n - ((kS.iendadr - kS.ianfadr) / istauch) * izoom) / 2);
}

}  // namespace

void cursorberech(uint8_t ucadrgr, TKurvenStruct& kS, const float* ffunction) {
    // A record from a damaged file must not divide by zero.
    const int32_t istauch = std::max(int32_t(kS.istauch), 1);
    const int32_t izoom = std::max(int32_t(kS.izoom), 1);
    const int32_t off = centringOffset(kS, istauch, izoom);

    if (ucadrgr == 0) {
        auto column = [&](int32_t index) { return ((index - kS.ianfadr) / istauch) * izoom + off; };
        kS.icursgr = column(kS.icurs);
        kS.icursligr = column(kS.icursli);
        kS.icursregr = column(kS.icursre);
        return;
    }

    // One column covers `width` samples; a cursor set on it lands on the
    // peak that the column shows.
    const int32_t width = istauch / izoom;
    auto index = [&](int32_t column) {
        int32_t i = ((column - off) * istauch) / izoom + kS.ianfadr;
        if (ffunction != nullptr && i > kS.ianfadr && i < kS.iendadr - width) {
            int32_t at = 0;
            fmaxarray(1, i, i + width, at, nullptr, ffunction);
            i += at;
        }
        return i;
    };
    kS.icurs = index(kS.icursgr);
    kS.icursre = index(kS.icursregr);
    kS.icursli = index(kS.icursligr);
    if (kS.iendadr - kS.icursre < istauch) kS.icursre = kS.iendadr;
    if (kS.icursli - kS.ianfadr < istauch) kS.icursli = kS.ianfadr;
}

}  // namespace lc
