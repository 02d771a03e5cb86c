// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/level_bars.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/device_context.h"
#include "view/colors.h"

namespace lc {

namespace {

constexpr float kFloorPower = 1.25e-7f;

// Unlimited bar position of a power (already raised to the floor).
int levelY(const TPegelStruct& pS, float p) {
    // The logarithm needs a power above zero, so callers go through floorPower first; the floor
    // itself is about -69 dB. The clamp comes before the cast because converting a double outside
    // the int range is undefined.
    const double y = std::trunc(double(pS.fnormfak) * 10.0 * std::log10(double(p)) + pS.fnormadd);
    return int(std::clamp(y, -1.0e9, 1.0e9));
}

// NaN needs its own test, since every comparison with it is false.
float floorPower(float p) { return std::isnan(p) || p < kFloorPower ? kFloorPower : p; }

}  // namespace

int pegelhoehe(const TPegelStruct& pS, float fleist) {
    // std::clamp needs ordered bounds, hence min and max of the two edges.
    return std::clamp(levelY(pS, floorPower(fleist)), std::min(pS.iyt, pS.iyb), std::max(pS.iyt, pS.iyb));
}

void pegel(gui::DeviceContext& dc, TPegelStruct pS, float fleist, float fghoch, float fgtief) {
    fleist = floorPower(fleist);
    fghoch = floorPower(fghoch);
    fgtief = floorPower(fgtief);
    dc.fillRect(pS.ixl, pS.iyt, pS.ixr, pS.iyb, pS.brhi);
    dc.fillRect(pS.ixl, pegelhoehe(pS, fleist), pS.ixr, pS.iyb, pS.brpe);
    if (pS.ucgrenz != 1) return;

    // A 3-pixel band at each threshold, kept inside the bar.
    auto mark = [&](int top) {
        if (top < pS.iyt) top = pS.iyt;
        if (top + 3 > pS.iyb) top = pS.iyb - 3;
        dc.fillRect(pS.ixl, top, pS.ixr, top + 3, pS.brgr);
    };
    // The first mark ends at its threshold's row, the second starts at its own. Both take levelY,
    // as mark does its own limiting.
    mark(levelY(pS, fghoch) - 3);
    mark(levelY(pS, fgtief));
}

void pegelmess(gui::DeviceContext& dc, TPegelStruct pS) {
    dc.selectPen(Pen1Solschwarz);
    dc.selectBrush(pS.brhi);
    dc.rectangle(pS.ixl, pS.iyt, pS.ixr, pS.iyb);
    const int width = pS.ixr - pS.ixl;
    int w = 0;
    if (pS.fnormfak > 0) {
        // 3 of 12 passes on a width of 200 give 50 pixels; more passes than planned stay at full
        // width.
        const double share = std::clamp(double(pS.fnormadd) / pS.fnormfak, 0.0, 1.0);
        w = int(std::trunc(share * width));
    }
    if (w <= 0) return;
    dc.selectBrush(pS.brpe);
    dc.rectangle(pS.ixl, pS.iyt + 5, pS.ixl + w, pS.iyb - 5);
}

}  // namespace lc
