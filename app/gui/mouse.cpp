// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse on the measurement shown: a left click on the correlation or TOP
// curve moves the cursor to another peak, two left clicks on a frequency
// curve set the filter band, two right clicks exclude a band, a click into
// the pipe row opens the pipe data, and the status line follows the mouse.
#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "app/run_sound_velocity.h"
#include "dsp/correlation.h"
#include "view/drawing_objects.h"
#include "view/cursor_columns.h"
#include "dsp/leak_position.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "records/curve_slots.h"
#include "view/gui/cursors.h"
#include "view/gui/pipe_diagram.h"
#include "view/gui/plot.h"
#include "view/gui/result_panel.h"
#include "view/gui/status_line.h"

namespace lc {

namespace {

// The drawn range of a curve, where a click belongs to it.
bool hits(const TKurvenStruct& k, int x, int y) {
    // All four edges count as inside, so a click on the outermost drawn column or row still
    // belongs to the curve. Nothing is asked about the data: callers test for an empty vector
    // themselves before they use the column.
    return x >= k.ixl + k.ixanf && x <= k.ixl + k.ixend && y >= k.iyt && y <= k.iyb;
}

// Counts from the first drawn column: with ixl 50 and ixanf 10, a click at x 75 gives column 15.
// Only after hits() is the result sure to lie between 0 and ixend - ixanf.
int columnOf(const TKurvenStruct& k, int x) { return x - k.ixl - k.ixanf; }

// Cursor indices a conversion may leave outside the data window stay inside it.
void limitBandCursors(TKurvenStruct& k) {
    // Only the upper end is limited: with iendadr 1023, an icursre of 1030 becomes 1023. The local
    // copy is needed because a reference cannot be bound to a packed field.
    const int32_t last = k.iendadr;  // packed fields are read by value
    if (k.icursli > last) k.icursli = last;
    if (k.icursre > last) k.icursre = last;
}

}  // namespace

// A run counts as going on when either the run object or the state byte says so. The mouse
// handlers ask this first, so that no click changes parameters or results in the middle of a run.
bool TKWWindow::runGoingOn() const {
    const uint8_t state = st_.parameterStruct.ucsteuer[steuer::kRunState];
    return run_->running() || state == 1 || state == 2;
}

void TKWWindow::EvMouseMove(int x, int y) {
    const uint8_t noise = st_.parameterStruct.ucsteuer[steuer::kNoiseLayout];
    if (runGoingOn() || (noise != 0 && noise != 4)) return;
    // Negative coordinates must become 0 before the conversion to unsigned: -3 would otherwise
    // turn into 4294967293.
    st_.uwx = uint32_t(std::max(0, x));
    st_.uwy = uint32_t(std::max(0, y));
    const int cx = int(st_.uwx), cy = int(st_.uwy);
    draw([&](gui::DeviceContext& dc) { kommentplusdaten(dc, st_.scrachsStruct, st_.parameterStruct, cx, cy); });
}

// The targets are tried in a fixed order: pipe row, correlation, TOP, then the frequency curves.
// The first one hit takes the click and ends the handler. A click that hits none of them only
// updates the status line, as a mouse move does.
void TKWWindow::EvLButtonDown(int x, int y) {
    TParameterStruct& pa = st_.parameterStruct;
    const auto& u = pa.ucsteuer;
    if (runGoingOn() || (u[steuer::kNoiseLayout] >= 1 && u[steuer::kNoiseLayout] <= 3)) return;
    st_.uwx = uint32_t(std::max(0, x));
    st_.uwy = uint32_t(std::max(0, y));
    const TachsenStruct& ta = st_.scrachsStruct;
    draw([&](gui::DeviceContext& dc) { kommentare(dc, st_, ta, pa, st_.uwx, st_.uwy); });

    if (x >= 0 && x <= ta.ixpix && y >= ta.iy1 && y <= ta.iy2) {
        openPipeDataDialog();
        return;
    }
    if (u[steuer::kShowCorrelation] && hits(st_.KkkfS, x, y) && !st_.fkor.empty()) {
        clickTimeCurve(0, x);
        return;
    }
    if (u[steuer::kShowTop] && hits(st_.KtopS, x, y) && !st_.fkortop.empty()) {
        clickTimeCurve(1, x);
        return;
    }
    // In the assistant state kAssistantDone the frequency curves take no clicks, here as well as
    // for the right button.
    if (u[steuer::kAssistant] != steuer::kAssistantDone) {
        for (int i = 0; i < int(kFrequencyCurves.size()); ++i) {
            const CurveSlot& s = kFrequencyCurves[i];
            // The test for empty data protects clickBand, which hands data.data() on without
            // looking at the size.
            if (u[s.showByte] && hits(st_.*s.curve, x, y) && !(st_.*s.data).empty()) {
                clickBand(i, x);
                return;
            }
        }
    }
    draw([&](gui::DeviceContext& dc) { kommentplusdaten(dc, ta, pa, x, y); });
}

// The pipe data open through the command of the current section count.
void TKWWindow::openPipeDataDialog() {
    // Works only while the three section commands have consecutive ids in the order one, two,
    // three sections: index 2 must give CM_ROHR3ABSCHNITTE.
    command(CM_ROHR1ABSCHNITT + steuer::sectionIndex(st_.parameterStruct.ucsteuer));
}

// Takes the clicked column as the new cursor, computes the result there and then repaints either
// the whole window or just the cursors, result and pipe. The caller has checked that the curve is
// hit and has data.
void TKWWindow::clickTimeCurve(uint8_t top, int x) {
    TParameterStruct& pa = st_.parameterStruct;
    TErgebnisStruct& er = st_.ergebnisStruct;
    TKurvenStruct& k = top ? st_.KtopS : st_.KkkfS;
    const float* data = top ? st_.fkortop.data() : st_.fkor.data();

    pa.ucsteuer[steuer::kResultCurve] = top;
    resultCursorPens(st_, pa.ucsteuer[steuer::kResultCurve]);
    // The fields are read first, so that typed but not yet accepted values enter the result.
    // Writing them back shows the user the limited values: a length typed as 5000 comes back as
    // 3000.
    Bildschirm_in_Rohrdaten();
    Daten_in_Bildschirm(pa);

    // The column has to be set before cursorberech(1), which derives icurs from it, and paraergeb
    // needs that icurs. The steps cannot change places.
    k.icursgr = columnOf(k, x);
    cursorberech(1, k, data);
    kupa(0, k, pa);
    paraergeb(1, k.icurs, pa, er, k);
    cursorberech(0, k, data);
    kupa(0, k, pa);

    pa.ucsteuer[steuer::kResultAtCursor] = 1;  // the result is taken at the cursor
    ergebnisberech(pa, er);
    // In the second three-point step the message follows and the whole window is repainted, so the
    // partial drawing below is skipped.
    if (pa.ucsteuer[steuer::kThreePointStep] == steuer::kStepSecondRunning) {
        endOfClick();
        return;
    }
    // Only a click on the correlation curve leads to the velocity question; on the TOP curve the
    // click just moves the cursor. Messages that ask no question are answered with false and not
    // shown.
    if (top == 0 && pa.ucsteuer[steuer::kSoundVelocityMode] == 1) {
        // The question as at the end of a velocity run, without the message
        // for an implausible velocity.
        offerSoundVelocity(st_, [this](const RunMessage& m) { return m.askYesNo && askRunMessage(m); });
        endOfClick();
        return;
    }
    // Only the cursors move: both are drawn anew with their pens (the other
    // curve's cursor keeps its place), then the result and the pipe.
    const TachsenStruct& ta = st_.scrachsStruct;
    const gui::TextSource t = texts();
    TKurvenStruct& other = top ? st_.KkkfS : st_.KtopS;
    const std::vector<int32_t>& columns = top ? st_.ikortop : st_.ikor;
    const std::vector<int32_t>& otherColumns = top ? st_.ikor : st_.ikortop;
    const bool otherShown = pa.ucsteuer[top ? 31 : 32] != 0;
    auto redrawCursor = [&](gui::DeviceContext& dc, TKurvenStruct& c, const std::vector<int32_t>& cols) {
        cursorloesch(dc, c.icursgr, c, cols);
        achsenkreuz(dc, c);
        // The subtraction is done in signed 64 bits, because a cursor left of the middle value has
        // a negative delay: icurs 400, uiberechsegd4 512 and fzeitinc 0.5 give -56.
        const float delay = float(c.icurs - int64_t(pa.uiberechsegd4)) * pa.fzeitinc;
        cursordarst(dc, t, c.pecu, c.icursgr, delay, c);
    };
    draw([&](gui::DeviceContext& dc) {
        redrawCursor(dc, k, columns);
        if (otherShown) redrawCursor(dc, other, otherColumns);
        ergebnisdarst(dc, st_, ta, pa, er);
        rohr(dc, st_, ta, pa, er);
    });
}

// Bit 0 of uclire remembers, per curve, that one band edge is set. The first click stores its
// column and sets the bit; the second clears it, sorts the edges and computes the correlation
// anew.
void TKWWindow::clickBand(int curve, int x) {
    TParameterStruct& pa = st_.parameterStruct;
    TKurvenStruct& k = st_.*kFrequencyCurves[curve].curve;
    const std::vector<float>& data = st_.*kFrequencyCurves[curve].data;
    const int column = columnOf(k, x);

    if ((k.uclire & 1) == 0) {
        k.uclire |= 1;
        k.icursligr = column;
        cursorberech(1, k, data.data());
        limitBandCursors(k);
        kupa(1, k, pa);
        invalidate();
        return;
    }
    k.uclire &= uint8_t(~1u);
    // Set only by the second click, so a half-entered band does not yet change which curve is
    // noted here.
    pa.ucsteuer[steuer::kFrequencyPlot] = uint8_t(curve);
    // The clicks may come in either order: column 80 followed by column 30 gives left 30 and right
    // 80. The old left edge is saved first, since the next line overwrites it.
    const int32_t left = k.icursligr;
    k.icursligr = std::min(left, column);
    k.icursregr = std::max(left, column);
    cursorberech(1, k, data.data());
    limitBandCursors(k);
    kupa(1, k, pa);
    // Must be cleared before ergebnisberech: the correlation is new, so a cursor set by an earlier
    // click no longer decides the result.
    pa.ucsteuer[steuer::kResultAtCursor] = 0;
    kkfberech(st_, pa, st_.ergebnisStruct);
    ergebnisberech(pa, st_.ergebnisStruct);
    endOfClick();
}

void TKWWindow::threePointMessage() {
    message3pktmes([this](const ThreePointMessage& m) { return askThreePointResult(m); }, st_, st_.parameterStruct,
                   st_.ergebnisStruct);
}

// True only for the Yes button. A message with just an Ok button therefore gives false.
bool TKWWindow::askThreePointResult(const ThreePointMessage& m) {
    gui::MessageRequest r;
    r.caption = texts().line(m.captionId);
    r.text = m.body;
    r.buttons = m.askYesNo ? gui::MsgButtons::YesNo : gui::MsgButtons::Ok;
    r.icon = gui::MsgIcon::Exclamation;
    return messages_.show(r) == gui::kIdYes;
}

void TKWWindow::endOfClick() {
    if (st_.parameterStruct.ucsteuer[steuer::kThreePointStep] == steuer::kStepSecondRunning) threePointMessage();
    invalidate();
}

void TKWWindow::EvRButtonDown(int x, int y) {
    TParameterStruct& pa = st_.parameterStruct;
    if (runGoingOn() || pa.ucsteuer[steuer::kAssistant] == steuer::kAssistantDone) return;
    st_.uwx = uint32_t(std::max(0, x));
    st_.uwy = uint32_t(std::max(0, y));
    // 5 stands for "no curve hit" and keeps the loop going; any other answer ends it. 0 leads to
    // the status line only, 1 to a new correlation, result and repaint.
    int result = 5;
    for (std::size_t i = 0; i < kFrequencyCurves.size() && result == 5; ++i)
        if (pa.ucsteuer[kFrequencyCurves[i].showByte])
            result = EvRButtonHilf(x, y, st_.*kFrequencyCurves[i].curve, st_.*kFrequencyCurves[i].data);
    if (result == 0) {
        draw([&](gui::DeviceContext& dc) { kommentplusdaten(dc, st_.scrachsStruct, pa, x, y); });
    } else if (result == 1) {
        if (pa.ucsteuer[steuer::kThreePointStep] == steuer::kStepSecondRunning) threePointMessage();
        pa.ucsteuer[steuer::kResultAtCursor] = 0;
        kkfberech(st_, pa, st_.ergebnisStruct);
        ergebnisberech(pa, st_.ergebnisStruct);
        invalidate();
    }
}

// Returns 5 when the click misses the curve or there is no data, otherwise what auseinblend
// answers. For 0 the clicked column is marked at once, as the caller does not repaint in that
// case.
int TKWWindow::EvRButtonHilf(int x, int y, TKurvenStruct& kS, const std::vector<float>& data) {
    if (!hits(kS, x, y) || data.empty()) return 5;
    const int column = columnOf(kS, x);
    kS.icursgr = column;
    cursorberech(1, kS, data.data());
    // The bin is limited to the last data index for auseinblend. Both values are copied first,
    // because std::min takes references and packed fields allow none.
    const int32_t bin = kS.icurs, last = kS.iendadr;
    const int result = auseinblend(std::min(bin, last), kS);
    kupa(1, kS, st_.parameterStruct);
    if (result == 0) draw([&](gui::DeviceContext& dc) { cursordarstausblend(dc, Pen1Sololiv, column, kS); });
    return result;
}

}  // namespace lc
