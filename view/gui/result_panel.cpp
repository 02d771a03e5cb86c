// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/result_panel.h"

#include <algorithm>
#include <cmath>

#include "records/text_ids.h"
#include "platform/gui/device_context.h"
#include "view/colors.h"
#include "dsp/shown_position_budget.h"
#include "dsp/leak_position.h"
#include "view/builtin_texts.h"
#include "view/format.h"
#include "view/gui/pipe_diagram.h"
#include "view/measurement_source_text.h"
#include "view/gui/ui_text.h"
#include "view/texts.h"

namespace lc {

namespace {

// Draws the measurement result on the screen and on paper. On the screen, ergebnisdarst picks one
// of three views from the ucsteuer bytes: the finished assistant's list, the pair of distances, or
// the two rows of a three-point measurement. The last two can have a velocity box above them. On
// paper, ergebnisprndarst draws the pipe diagram first and then places the two distances around
// its leak mark. Both routes take the uncertainty text from plusMinus, so the screen and the paper
// agree.
int indexOf(float f, int hi) { return std::isfinite(f) ? std::clamp(int(f), 0, hi) : 0; }

// The assistant's three best leak positions with their qualities; a position
// outside the stretch is marked as such (the pipe cannot leak there).
void assistantResults(gui::DeviceContext& dc, const MeasurementState& st, const gui::TextSource& texts,
                      const TachsenStruct& ta, const TParameterStruct& pa) {
    // p is one percent of the panel height, and the rows below are laid out in it. With a height
    // of 400, p is 4 and r is 67, so the rows start 103, 198 and 293 pixels below iy2. The last
    // ellipse ends at 384, still inside the panel.
    const float p = float(ta.iy4 - ta.iy2) / 100.0f;
    const int r = int(16.75f * p);
    const int p3 = int(3 * p);
    dc.selectPen(Pen1Solrot);
    dc.selectBrush(Brushhegrau);
    dc.rectangle(0, ta.iy2, ta.ixpix, ta.iy4);
    dc.selectFont(gui::FontId::KwSysFNT);
    dc.setTextColor(colorOf(kRed));
    dc.setBkColor(colorOf(kLightGrey));
    const int w8 = dc.textExtent("8").width();
    const std::string heading = texts.line(text::kLeakPositionFromChannel1);
    // An estimate of the heading's width, counted in digit widths. The quality column and its
    // heading are both placed from it, so they move together when the language changes the text.
    const int headingWidth = int(utf8Length(heading)) * w8;
    const int x0 = 4 * ta.iraster;
    dc.textOut(x0, ta.iy2 + p3, heading);
    dc.textOut(5 * ta.iraster + headingWidth, ta.iy2 + p3, texts.line(text::kMeasurementQuality));

    const float* opt = st.fbewertkkfopt;
    // The indices are stored as floats, so indexOf cuts and clamps them before they address
    // fergebnis: 1.0 gives 1, a trial of 35 gives 29, and NaN or infinity gives 0.
    const int c = indexOf(opt[bewert::kCurve], 1), h = indexOf(opt[bewert::kWindow], 1),
              t = indexOf(opt[bewert::kTrial], 29);
    for (int i = 0; i < 3; ++i) {
        const int y = int(ta.iy2 + 9 * p + r + i * (r + 7 * p));
        dc.ellipse(x0, y, x0 + 2 * w8 + int(6 * p), y + r + int(6 * p));
        dc.textOut(x0 + w8 / 2 + p3, y + p3, std::to_string(i + 1));
        // The rank i is the second index of fergebnis; trial, window and curve stay fixed for the
        // three rows.
        dc.textOut(9 * ta.iraster, y + p3, zahltoasc(2, st.fergebnis[t][i][h][c]));
        float quality = opt[bewert::kScore1 + i] * 100.0f;
        // The negated comparison also catches NaN, for which every comparison is false. A score of
        // 1.0 becomes 100 and is shown as 99.
        if (!(quality < 100.0f)) quality = 99.0f;
        dc.textOut(9 * ta.iraster + headingWidth, y + int(2 * p), zahltoasc(0, quality));
        if (outsideStretch(pa, st.fergebnis[t][i][h][c]))
            dc.textOut(9 * ta.iraster + headingWidth + 4 * w8, y + int(2 * p), texts.line(text::kOutsideStretch));
    }
}

// " ± 2.71 m" after a distance: the total of the position's uncertainty
// budget, or nothing where the curve has no peak.
std::string plusMinus(const MeasurementState& st, const TParameterStruct& pa, const TErgebnisStruct& er,
                      const std::string& unit) {
    // Without a budget or a finite total the result is empty, so callers can append it
    // unconditionally.
    const std::optional<PositionBudget> b = shownPositionBudget(st, pa, er, storedBudgetInputs(pa));
    if (!b || !std::isfinite(b->total_m)) return {};
    // Below one centimetre a third decimal is kept: 0.004 would otherwise read as 0.00.
    const float total = float(b->total_m);
    // The unit text ends in a blank already.
    return "\u00b1 " + zahltoasc(total < 0.01f ? 3 : 2, total) + unit;
}

}  // namespace

// Both limits are exclusive, so 150 and 2000 themselves are unsuitable. Exactly 999 lies inside
// the range but stands for "not measured", which is why it needs its own test; 1200 gives the
// measured text. Callers also use the returned id to decide whether a number or a second result
// may be shown.
int32_t velocityTextId(float value) {
    if (value >= 2000.0f || value <= 150.0f) return text::kVelocityUnsuitable;
    if (value == 999.0f) return text::kVelocityNotMeasured;
    return text::kMeasuredVelocity;
}

void ergebnisdarst(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta,
                   const TParameterStruct& pa, const TErgebnisStruct& er) {
    const gui::TextSource texts = gui::textsOf(st);
    const auto& u = pa.ucsteuer;
    dc.setBkOpaque(true);
    if (u[steuer::kAssistant] == steuer::kAssistantDone) {
        assistantResults(dc, st, texts, ta, pa);
        return;
    }
    const int k = steuer::kindIndex(pa.ucsteuer), v = steuer::variantIndex(pa.ucsteuer);
    dc.selectFont(gui::FontId::KwSysFNT);
    dc.setBkColor(colorOf(kWhite));
    dc.setTextColor(colorOf(kBlack));

    // The box takes the last quarter of the width: at 800 pixels it starts at 602. While a
    // three-point measurement is active its own velocity takes precedence over the one stored for
    // the curve kind and variant.
    if (u[steuer::kSoundVelocityMode] == 1 || u[steuer::kThreePointPhase] != steuer::kThreePointOff) {
        const int x = ta.ixpix / 2 + ta.ixpix / 4 + 2;
        dc.fillRect(x, ta.iy1, ta.ixpix, ta.iy2, Brushhegrau);
        const float value = u[steuer::kThreePointPhase] != steuer::kThreePointOff ? er.fvschall3pkt
                                                                                  : er.fvschallberech[k][v];
        const int32_t id = velocityTextId(value);
        std::string text = texts.line(id);
        // Only a usable velocity is followed by its number; the other two texts stand alone.
        if (id == text::kMeasuredVelocity) text += zahltoasc(0, value);
        dc.textOut(x, (ta.iy1 + ta.iy2 - ta.itextheight) / 2, text);
    }

    dc.selectPen(Pen1Solrot);
    dc.selectBrush(Brushhegrau);
    if (u[steuer::kThreePointPhase] == steuer::kThreePointOff) {
        dc.rectangle(ta.ix1, ta.iy2, ta.ix2, ta.iy3);
        dc.selectFont(gui::FontId::KwErgebFNT);
        // Without any passes there is no position to show, so the notice takes the place of both
        // distances.
        if (measuredNothing(pa)) {
            const std::string none = " " + texts.line(text::kNoPasses) + " ";
            const QSize size = dc.textExtent(none);
            dc.textOut((ta.ix1 + ta.ix2 - size.width()) / 2, ta.iy2 + ((ta.iy3 - ta.iy2) - size.height()) / 2 + 1,
                       none);
            return;
        }
        // Both distances must come from the same pair, either the c or the h values, or they would
        // not describe one position.
        const bool atCursor = u[steuer::kResultAtCursor] != 0;
        const float d1 = atCursor ? er.fd1c[k][v] : er.fd1h[k][v];
        const float d2 = atCursor ? er.fd2c[k][v] : er.fd2h[k][v];
        const std::string unit = texts.line(text::kUnitMetres, 30);
        const std::string pm = plusMinus(st, pa, er, unit);
        const std::string left = " " + zahltoasc(2, d1) + unit + pm;
        const std::string right = " " + zahltoasc(2, d2) + unit + pm;
        const QSize le = dc.textExtent(left), re = dc.textExtent(right);
        // Each distance is centred in its half of the box. With ix1 200, ix2 600 and ixpix 800, a
        // text 120 wide starts at 240 on the left and at 440 on the right. The right half starts
        // at the window's middle, so this relies on the box lying centred in the window.
        const int half = (ta.ix2 - ta.ix1) / 2;
        dc.textOut(ta.ix1 + (half - le.width()) / 2, ta.iy2 + ((ta.iy3 - ta.iy2) - le.height()) / 2 + 1, left);
        dc.textOut(ta.ixpix / 2 + (half - re.width()) / 2, ta.iy2 + ((ta.iy3 - ta.iy2) - re.height()) / 2 + 1, right);
        return;
    }

    // Three-point measurement: the distances in both stretches.
    dc.rectangle(ta.ix1, ta.iy2, ta.ix2, ta.iy3);
    dc.setBkColor(colorOf(kLightGrey));
    // Two rows, one for each stretch: iy2 100 and iy3 160 put them at 102 and 132. The system font
    // selected at the top is still active here, as only the two-distance view switches to the
    // large one.
    const int yTop = ta.iy2 + 2, yBottom = (ta.iy2 + ta.iy3) / 2 + 2;
    dc.textOut(ta.ix1 + 4, yTop, texts.line(text::kMeasurementWithL1));
    dc.textOut(ta.ix1 + 4, yBottom, texts.line(text::kMeasurementWithNewLength));
    dc.setTextColor(colorOf(kRed));
    const int t = (ta.ix2 - ta.ix1) / 3;
    auto distance = [&](float d) { return "   " + zahltoasc(2, d) + " m " + "   "; };
    dc.textOut(ta.ix1 + t + 20, yTop, distance(er.fd1v));
    dc.textOut(ta.ix1 + 2 * t + 20, yTop, distance(er.fd2v));
    const uint8_t phase = u[steuer::kThreePointPhase];
    // The velocity is judged only in the two moved phases; in the other phases the second row
    // shows fd1n and fd2n as they stand.
    const bool secondMeasured = phase == steuer::kThreePointMovedYellow || phase == steuer::kThreePointMovedGreen;
    if (secondMeasured && velocityTextId(er.fvschall3pkt) != text::kMeasuredVelocity) {
        // The second stretch has no position without a usable Vb; the first keeps its own.
        dc.textOut(ta.ix1 + t + 20, yBottom, "   " + texts.line(text::kNoSecondResult));
        return;
    }
    dc.textOut(ta.ix1 + t + 20, yBottom, distance(er.fd1n));
    dc.textOut(ta.ix1 + 2 * t + 20, yBottom, distance(er.fd2n));
}

std::pair<int, int> distanceLabelsBesideLeak(const PipeGeometry& g, int leftStart, int rightEnd, int leftWidth,
                                             int rightWidth) {
    // The leak mark reaches up into the labels' row: a label it would cross
    // moves beside it, the left one to its right, the right one to its left.
    const int gap = g.r / 4;
    // With leakX 500 and r 80 the gap is 20, and the mark blocks 440 to 560. A left label from 100
    // with width 400 ends at 500 and moves to 560, while a right label starting at 700 stays.
    const int markLeft = g.leakX - g.r / 2 - gap, markRight = g.leakX + g.r / 2 + gap;
    // The comparisons are strict, so a label that just touches the blocked range stays where it
    // is.
    auto crosses = [&](int from, int width) { return from < markRight && from + width > markLeft; };
    int leftX = leftStart, rightX = rightEnd - rightWidth;
    if (crosses(leftX, leftWidth)) leftX = markRight;
    if (crosses(rightX, rightWidth)) rightX = markLeft - rightWidth;
    return {leftX, rightX};
}

// The order matters: the font is selected before its height sizes the diagram, iy3 and iy4 are set
// before rohrdr and pipeGeometry receive the layout, and the label font is selected before the
// label widths are measured.
void ergebnisprndarst(gui::DeviceContext& dc, const MeasurementState& st, TachsenStruct& ta, const TParameterStruct& pa,
                      const TErgebnisStruct& er, int iy) {
    const gui::TextSource texts = gui::textsOf(st);
    const int x1 = int(25.0f * ta.fdpmx), x2 = int(180.0f * ta.fdpmx);
    dc.selectFont(gui::FontId::KwPrnFNT5);
    ta.iy3 = iy;
    ta.iy4 = iy + 4 * dc.fontHeight();
    rohrdr(dc, st, ta, pa, er);

    const int k = steuer::kindIndex(pa.ucsteuer), v = steuer::variantIndex(pa.ucsteuer);
    const bool atCursor = pa.ucsteuer[steuer::kResultAtCursor] != 0;
    const std::string unit = texts.line(text::kUnitMetres, 30);
    const std::string pm = plusMinus(st, pa, er, unit);
    const std::string left = zahltoasc(2, atCursor ? er.fd1c[k][v] : er.fd1h[k][v]) + unit + pm;
    const std::string right = zahltoasc(2, atCursor ? er.fd2c[k][v] : er.fd2h[k][v]) + unit + pm;
    dc.selectFont(gui::FontId::KwPrnFNT10);
    dc.setTextColor(colorOf(kBlack));
    // The labels share the diagram's top row, so they are written without a background that would
    // blot out the drawing beneath. Opaque text is switched on again at the end.
    dc.setBkOpaque(false);
    const auto [leftX, rightX] = distanceLabelsBesideLeak(pipeGeometry(ta, pa, er, false), x1, x2,
                                                          dc.textExtent(left).width(), dc.textExtent(right).width());
    dc.textOut(leftX, iy, left);
    dc.textOut(rightX, iy, right);
    dc.setBkOpaque(true);
}

}  // namespace lc
