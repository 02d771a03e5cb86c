// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/curve_view_state.h"

#include <cstring>

#include "records/curve_slots.h"

namespace lc {

// Copies view state field by field between the parameters and the curve records. kupa writes a
// curve's state into the parameter set chosen by uckkfspec and paku reads it back; the other
// functions use this pair or copy between parameter records directly. For the correlation kind,
// kupa leaves the band and excluded bands in the parameters alone, while paku fills them in from
// the spectrum set.
void kupa(uint8_t uckkfspec, const TKurvenStruct& kS, TParameterStruct& pa) {
    if (uckkfspec == 0) {
        pa.istauchkkf = kS.istauch;
        pa.izoomkkf = kS.izoom;
        pa.ianfangkkf = kS.ianfadr;
        pa.iendekkf = kS.iendadr;
        pa.icurskkf = kS.icurs;
        pa.icursgrkkf = kS.icursgr;
        return;
    }
    pa.istauchspec = kS.istauch;
    pa.izoomspec = kS.izoom;
    pa.ianfangspec = kS.ianfadr;
    pa.iendespec = kS.iendadr;
    pa.icursspec = kS.icurs;
    pa.icugrspec = kS.icursgr;
    pa.iculispec = kS.icursli;
    pa.iculigrspec = kS.icursligr;
    pa.icurespec = kS.icursre;
    pa.icuregrspec = kS.icursregr;
    pa.idel = kS.idel;
    std::memcpy(pa.ifreq, kS.ifreq, sizeof pa.ifreq);
}

void paku(uint8_t uckkfspec, TKurvenStruct& kS, const TParameterStruct& pa) {
    if (uckkfspec == 0) {
        kS.istauch = pa.istauchkkf;
        kS.izoom = pa.izoomkkf;
        kS.ianfadr = pa.ianfangkkf;
        kS.iendadr = pa.iendekkf;
        kS.icurs = pa.icurskkf;
        kS.icursgr = pa.icursgrkkf;
        // The peak height goes only this way; kupa does not write it back.
        kS.fmaxkurv = pa.fmaxkkf;
    } else {
        kS.istauch = pa.istauchspec;
        kS.izoom = pa.izoomspec;
        kS.ianfadr = pa.ianfangspec;
        kS.iendadr = pa.iendespec;
        kS.icurs = pa.icursspec;
        kS.icursgr = pa.icugrspec;
    }
    // Both kinds carry the band cursors and the excluded bands.
    kS.icursli = pa.iculispec;
    kS.icursligr = pa.iculigrspec;
    kS.icursre = pa.icurespec;
    kS.icursregr = pa.icuregrspec;
    kS.idel = pa.idel;
    std::memcpy(kS.ifreq, pa.ifreq, sizeof kS.ifreq);
}

void loadCurveViewStates(ProgramRecords& st, const TParameterStruct& pa) {
    paku(0, st.KkkfS, pa);
    paku(0, st.KtopS, pa);
    for (const CurveSlot& s : kFrequencyCurves) paku(1, st.*s.curve, pa);
}

void copyCurveViewState(TKurvenStruct& to, const TKurvenStruct& from) {
    TParameterStruct view{};
    // Kind 1 in both directions: kind 0 would leave the band fields of the zeroed `view` unset,
    // and paku would then clear them in `to`.
    kupa(1, from, view);
    paku(1, to, view);
}

// The shown window, cursor and excluded bands of `to` keep their values.
void copySpectrumBand(TParameterStruct& to, const TParameterStruct& from) {
    to.iculispec = from.iculispec;
    to.iculigrspec = from.iculigrspec;
    to.icurespec = from.icurespec;
    to.icuregrspec = from.icuregrspec;
    to.istauchspec = from.istauchspec;
    to.izoomspec = from.izoomspec;
}

}  // namespace lc
