// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/drawing_objects.h"

#include "view/colors.h"
#include "records/curve_slots.h"

namespace lc {

// Stores pen and brush handles in the curve records and level bars. The shared helper sets curve
// pen, axis pen and background but not the cursor pen: the frequency curves get theirs in the
// loop, and resultCursorPens picks those of the two correlation curves.
void assignDrawingObjects(ProgramRecords& st) {
    auto style = [](TKurvenStruct& k, PenHandle curve, BrushHandle background) {
        k.peku = curve;
        k.peachs = Pen1Sololiv;
        k.brhi = background;
    };
    style(st.KgelbS, Pen1Solgelb, Brushhegrau);
    style(st.KgruenS, Pen1Solgruen, Brushhegrau);
    style(st.KkkfS, Pen1Solschwarz, Brushweiss);
    style(st.KtopS, Pen1Solschwarz, Brushweiss);
    for (const CurveSlot& s : kFrequencyCurves) {
        style(st.*s.curve, Pen1Solblau, Brushweiss);
        (st.*s.curve).pecu = Pen1Solrot;
    }
    resultCursorPens(st, st.parameterStruct.ucsteuer[steuer::kResultCurve]);

    st.PgelbS.brpe = st.PgruenS.brpe = st.PmessdauS.brpe = Brushschwarz;
    st.PgelbS.brgr = st.PgruenS.brgr = Brushrot;
    st.PgelbS.brhi = Brushhegelb;
    st.PgruenS.brhi = Brushhegruen;
    st.PmessdauS.brhi = Brushtuerkis;
}

// Has to run again when the result curve changes; 0 selects KkkfS, any other value KtopS.
void resultCursorPens(ProgramRecords& st, uint8_t ucsteuer8) {
    st.KkkfS.pecu = ucsteuer8 == 0 ? Pen2Solrot : Pen1Dotrot;
    st.KtopS.pecu = ucsteuer8 == 0 ? Pen1Dotrot : Pen2Solrot;
}

}  // namespace lc
