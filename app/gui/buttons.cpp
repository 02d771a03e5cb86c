// SPDX-License-Identifier: GPL-3.0-or-later
// The ten buttons of the main window: time and frequency zoom, the size of
// the noise curves, and the gain of each channel stepped by hand.
#include <cmath>

#include "acq/amplifier.h"
#include "acq/board_models.h"
#include "acq/gain_control.h"
#include "app/gui/main_window.h"
#include "dsp/correlation.h"
#include "view/curve_zoom.h"
#include "view/cursor_columns.h"
#include "dsp/leak_position.h"
#include "view/curve_layout.h"
#include "records/curve_slots.h"
#include "view/gui/cursors.h"

namespace lc {

namespace {

// Gain-switch values one step up or down: a factor of sqrt(2), truncated.
uint8_t switchUp(uint8_t v) {
    // Truncation would pin the small values, since 1 gives 1 and 2 gives 2. Results up to 2
    // therefore get one more, and the steps run 0 to 1, 1 to 2, 2 to 3, 3 to 4. At the top, 200
    // would give 282 and stops at 255, before the narrowing to uint8_t could wrap.
    int next = std::min(int(double(v) * std::sqrt(2.0)), 255);
    if (next <= 2) ++next;
    return uint8_t(next);
}
// Not the exact inverse of switchUp: 3 goes up to 4, but 4 goes down to 2. The floor of 1 holds
// for 0 as well.
uint8_t switchDown(uint8_t v) { return uint8_t(std::max(int(double(v) / std::sqrt(2.0)), 1)); }

}  // namespace

void TKWWindow::IDZeitzoomplus() { timeZoom(1); }
void TKWWindow::IDZeitzoomminus() { timeZoom(0); }
void TKWWindow::IDFrequenzzoomplus() { frequencyZoom(1); }
void TKWWindow::IDFrequenzzoomminus() { frequencyZoom(0); }

void TKWWindow::timeZoom(uint8_t direction) {
    TParameterStruct& pa = st_.parameterStruct;
    // The index doubles as the `top` argument of erku: 0 is the correlation, 1 the top function.
    const std::pair<TKurvenStruct*, const std::vector<float>*> curves[2] = {{&st_.KkkfS, &st_.fkor},
                                                                            {&st_.KtopS, &st_.fkortop}};
    for (uint8_t top = 0; top < 2; ++top) {
        TKurvenStruct& k = *curves[top].first;
        grenzberech(direction, 0, pa, k);
        erku(top, pa, st_.ergebnisStruct, k);
        // data() of an empty vector need not be null, so null is passed explicitly when there is
        // no curve yet.
        cursorberech(0, k, curves[top].second->empty() ? nullptr : curves[top].second->data());
        kupa(0, k, pa);
    }
    // Runs once, after the loop has moved the limits of both curves.
    ergebnisberech(pa, st_.ergebnisStruct);
    if (pa.ucsteuer[steuer::kAssistant] == steuer::kAssistantDone) cursorberechassi(st_);
    invalidate();
}

void TKWWindow::frequencyZoom(uint8_t direction) {
    TParameterStruct& pa = st_.parameterStruct;
    for (const CurveSlot& s : kFrequencyCurves) {
        const std::vector<float>& data = st_.*s.data;
        grenzberech(direction, 1, pa, st_.*s.curve);
        cursorberech(0, st_.*s.curve, data.empty() ? nullptr : data.data());
    }
    invalidate();
}

void TKWWindow::IDGelbplus() {
    // Toggles yellow and leaves green as it is: 0 and 1 swap, 2 and 3 swap. The min keeps a larger
    // layout byte from indexing past the table; noiseSize then tests the byte itself.
    static constexpr uint8_t kNext[4] = {1, 0, 3, 2};
    noiseSize(kNext[std::min<int>(st_.parameterStruct.ucsteuer[steuer::kNoiseLayout], 3)]);
}

void TKWWindow::IDGruenplus() {
    // The same for green: 0 and 2 swap, 1 and 3 swap.
    static constexpr uint8_t kNext[4] = {2, 3, 0, 1};
    noiseSize(kNext[std::min<int>(st_.parameterStruct.ucsteuer[steuer::kNoiseLayout], 3)]);
}

void TKWWindow::noiseSize(uint8_t next) {
    TParameterStruct& pa = st_.parameterStruct;
    if (pa.ucsteuer[steuer::kNoiseLayout] == steuer::kNoiseHidden) return;  // the noise curves are hidden
    pa.ucsteuer[steuer::kNoiseLayout] = next;
    const TachsenStruct& ta = st_.scrachsStruct;
    const int m = ta.iy1 / 2;
    auto place = [](TKurvenStruct& k, int left, int top, int right, int bottom) {
        k.ixl = left;
        k.iyt = top;
        k.ixr = right;
        k.iyb = bottom;
    };
    // Layout 0 has both curves small, 1 yellow large, 2 green large, 3 both large.
    const bool yellowLarge = next == 1 || next == 3, greenLarge = next == 2 || next == 3;
    if (yellowLarge)
        place(st_.KgelbS, ta.iraster, 0, ta.ixpix - ta.iraster, m);
    else
        place(st_.KgelbS, ta.iraster, ta.iy2 + 1, ta.ix1 - 1, ta.iy4 - 1);
    // Large green takes the upper half when alone, and the lower half, from m to iy1, when yellow
    // already fills the upper one.
    if (greenLarge)
        place(st_.KgruenS, ta.iraster, next == 3 ? m : 0, ta.ixpix - ta.iraster, next == 3 ? ta.iy1 : m);
    else
        place(st_.KgruenS, ta.ix2 + 1, ta.iy2 + 1, ta.ixpix - ta.iraster - 1, ta.iy4 - 1);
    // The rectangles must be in place before kustruct, and the scale is taken from iynul after it.
    // With iynul at 102 the factor is 100 / 2048, so an amplitude of 2048 comes to 100, two short
    // of iynul.
    for (TKurvenStruct* k : {&st_.KgelbS, &st_.KgruenS}) {
        kustruct(1, 0, *k);
        k->iendadr = k->ixend - k->ixanf;
        k->fnormfak = float(k->iynul - 2) / 2048.0f;
        fitNoiseCurveZoom(*k, pa.frechfreq);
    }
    invalidate();
}

void TKWWindow::IDVerstgelbplus() { gainStep(1, true); }
void TKWWindow::IDVerstgelbminus() { gainStep(1, false); }
void TKWWindow::IDVerstgruenplus() { gainStep(2, true); }
void TKWWindow::IDVerstgruenminus() { gainStep(2, false); }

void TKWWindow::gainStep(uint8_t channel, bool up) {
    TParameterStruct& pa = st_.parameterStruct;
    // The hand setting holds until the next Start.
    if (pa.ucsteuer[steuer::kGainMode] == steuer::kGainAutomatic)
        pa.ucsteuer[steuer::kGainMode] = steuer::kGainOverridden;
    auto step = [up](uint8_t v) { return up ? switchUp(v) : switchDown(v); };
    // A ready board has both gain values of the channel stepped and handed to verst. An unknown
    // model has only a count from 0 to 5. In other states nothing is stepped, but verstfakt still
    // runs.
    if (pa.ucsteuer[steuer::kBoardStatus] == kBoardReady) {
        if (channel == 1) {
            pa.ucverge1 = step(pa.ucverge1);
            pa.ucverge2 = step(pa.ucverge2);
            verst(st_, pa, 1, pa.ucverge1, pa.ucverge2);
        } else {
            pa.ucvergr1 = step(pa.ucvergr1);
            pa.ucvergr2 = step(pa.ucvergr2);
            verst(st_, pa, 2, pa.ucvergr1, pa.ucvergr2);
        }
    } else if (pa.ucsteuer[steuer::kBoardStatus] == kBoardUnknownModel) {
        uint8_t& count = channel == 1 ? pa.ucverstzahl1 : pa.ucverstzahl2;
        // The sums are int, so 0 - 1 is -1 and is held at 0 instead of wrapping to 255.
        count = uint8_t(up ? std::min(count + 1, 5) : std::max(count - 1, 0));
    }
    verstfakt(pa);
}

}  // namespace lc
