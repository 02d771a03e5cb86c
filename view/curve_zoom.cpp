// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/curve_zoom.h"

#include <algorithm>

namespace lc {

// Changes the zoom by one factor of two, then places a window of matching length around the cursor
// and pulls the cursors into it. Only data indices are updated; the cursor columns need
// cursorberech with ucadrgr 0 afterwards.
void grenzberech(uint8_t ucstazoo, uint8_t uckkfspec, TParameterStruct& pa, TKurvenStruct& kS) {
    // Fields of the packed record are read into locals and written back.
    const auto length = static_cast<int32_t>(uckkfspec == 0 ? pa.uiberechsegd2 : pa.uiberechd2);
    int32_t icurs = uckkfspec != 0 ? kS.icursli : kS.icurs;
    // A record from a damaged file must not divide by zero.
    const int32_t columns = std::max(int32_t(kS.iead - kS.iaad), 1);
    int32_t izoom = std::max(int32_t(kS.izoom), 1);
    int32_t istauch = std::max(int32_t(kS.istauch), 1);

    // Zooming out uses up the magnification before it compresses bins; zooming in takes the
    // reverse order.
    if (ucstazoo == 0) {
        if (izoom > 1) {
            izoom /= 2;
        } else {
            const auto most = static_cast<int32_t>(float(length) / float(columns) + 1.0f);
            istauch = std::min(istauch * 2, most);
        }
    } else {
        if (istauch == 1)
            izoom = std::min(izoom * 2, 8);
        else
            istauch = std::max(istauch / 2, 1);
    }

    // Half the window: 400 columns at 4 bins each give 800, so a cursor at 1000 shows 200 to 1800.
    const int32_t h = (columns * istauch) / (2 * izoom);
    int32_t first = 0, last = 0;
    if (icurs - h < 0) {
        first = 0;
        last = std::min(2 * h, length);
    } else {
        first = icurs - h;
        last = icurs + h;
        if (last > length) {
            last = length;
            // Shifts the window left at the end of the data instead of shortening it.
            first = std::max(0, length - 2 * h);
        }
    }
    kS.izoom = izoom;
    kS.istauch = istauch;
    kS.ianfadr = first;
    kS.iendadr = last;
    kS.icurs = std::clamp(icurs, first, last);
    kS.icursli = std::clamp(int32_t(kS.icursli), first, last);
    kS.icursre = std::clamp(int32_t(kS.icursre), first, last);
}

}  // namespace lc
