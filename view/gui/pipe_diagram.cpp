// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/pipe_diagram.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "records/text_ids.h"
#include "platform/gui/device_context.h"
#include "view/colors.h"
#include "view/gui/bitmaps.h"
#include "view/gui/ui_text.h"

namespace lc {

namespace {

// Paints the panels and field labels of the main window and the pipe between its two sensors, on
// screen and on paper. Positions on the pipe come from pipeGeometry, worked out anew from the
// records in each drawing call, so pipe and leak mark line up without stored state. rohr and
// rohrdr draw the stretch first and the leak over it. The blink phase st.ilaufleck is read here
// but not advanced. On screen the pipe takes the full width when the noise panels are hidden;
// paper keeps the narrower span.
bool noiseHidden(const TParameterStruct& pa) { return pa.ucsteuer[steuer::kNoiseLayout] == steuer::kNoiseHidden; }

// Limited before the cast, since converting a double beyond the range of int is undefined; NaN and
// infinity give 0.
int truncToInt(double v) {
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
}

// Counted from zero: a result of 2 means three sections, which is why the loops over sections
// include n.
int sections(const TParameterStruct& pa) { return steuer::sectionIndex(pa.ucsteuer); }
int kindOf(const TParameterStruct& pa) { return steuer::kindIndex(pa.ucsteuer); }
int variantOf(const TParameterStruct& pa) { return steuer::variantIndex(pa.ucsteuer); }

}  // namespace

PipeGeometry pipeGeometry(const TachsenStruct& ta, const TParameterStruct& pa, const TErgebnisStruct& er,
                          bool fullWidth) {
    PipeGeometry g;
    g.r = ta.iraster;
    g.xl = fullWidth ? 0 : ta.ix1;
    g.xr = fullWidth ? ta.ixpix : ta.ix2;
    g.yPipe = ta.iy4 - 2 * g.r;
    const int n = sections(pa), k = kindOf(pa), v = variantOf(pa);
    const float total = pa.flae[n][n][k];
    // A stretch without length (never entered) has no scale.
    g.scale = total > 0 && std::isfinite(total) ? float(g.xr - g.xl - 5 * g.r) / total : 0.0f;
    const float d = pa.ucsteuer[steuer::kResultAtCursor] == 1 ? er.fd1c[k][v] : er.fd1h[k][v];
    // A negative or non-finite distance puts the mark at the start of the pipe.
    const int p = std::max(0, truncToInt(double(g.scale) * d));
    // Measured from the middle of the left end joint: with xl = 0, r = 20 and 5 pixels per metre,
    // 40 m gives 40 + 10 + 200 = 250. The upper limit keeps the centre off the right sensor.
    g.leakX = std::min(g.xl + 2 * g.r + g.r / 2 + p, g.xr - 2 * g.r);
    return g;
}

void messrahmen(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta,
                const TParameterStruct& pa) {
    const int r = ta.iraster;
    const bool hidden = noiseHidden(pa);
    // With the noise panels hidden their side strips are left out, and the grey middle panel below
    // runs over the full width instead.
    dc.fillRect(0, r, r, ta.iy1, Brushhegelb);
    if (!hidden) dc.fillRect(r, ta.iy2, ta.ix1, ta.iy4, Brushhegelb);
    dc.fillRect(ta.ixpix - r, r, ta.ixpix, ta.iy1, Brushhegruen);
    if (!hidden) dc.fillRect(ta.ix2, ta.iy2, ta.ixpix - r, ta.iy4, Brushhegruen);
    dc.fillRect(r, 0, ta.ixpix - r, ta.iy1, Brushhegrau);
    if (hidden)
        dc.fillRect(0, ta.iy2, ta.ixpix, ta.iy3, Brushhegrau);
    else
        dc.fillRect(ta.ix1, ta.iy2, ta.ix2, ta.iy3, Brushhegrau);
    dc.fillRect(0, ta.iy4, ta.ixpix, ta.iypix, Brushhegrau);
    dc.fillRect(0, ta.iy1, ta.ixpix, ta.iy2, Brushhegrau);

    const gui::TextSource texts = gui::textsOf(st);
    dc.selectFont(gui::FontId::KwSysFNT);
    dc.setTextColor(colorOf(kBlack));
    dc.setBkColor(colorOf(kLightGrey));
    const int y = ta.iy1 + (ta.iy2 - ta.iy1 - ta.itextheight) / 2;
    const int u = ta.ixpix / 6;
    const int half = ta.ixpix / 2;
    // Also counted from zero: 0 labels one section, 1 adds the second and 2 the third.
    const int n = pa.ucsteuer[steuer::kSectionCount];
    dc.textOut(2, y, texts.line(text::kLabelL1, 30));
    dc.textOut(half + 2, y, texts.line(text::kLabelV1, 30));
    if (n >= 1) {
        dc.textOut(2 + u, y, texts.line(text::kLabelL2, 30));
        dc.textOut(half + 2 + u, y, texts.line(text::kLabelV2, 30));
    }
    if (pa.ucsteuer[steuer::kSoundVelocityMode] == 1) dc.textOut(2 + u + u / 2, y, texts.line(text::kLabelLk, 30));
    if (pa.ucsteuer[steuer::kThreePointPhase] != steuer::kThreePointOff)
        dc.textOut(2 + u + u / 2, y, texts.line(text::kLabelNewLength, 30));
    if (n >= 2) {
        dc.textOut(2 + 2 * u, y, texts.line(text::kLabelL3, 30));
        dc.textOut(half + 2 + 2 * u, y, texts.line(text::kLabelV3, 30));
    }
}

namespace {

// The ids in which screen and paper differ, so that drawStretch serves both.
struct PipeBitmaps {
    int sensorLeft, sensorRight, piece, joint;
};

// Sensors, pipe pieces, the two end joints and a joint at every section
// boundary. Returns the boundaries' x: the start of the first section and
// the end of each section (the last at the total length).
std::array<int, 4> drawStretch(gui::DeviceContext& dc, const TachsenStruct& ta, const TParameterStruct& pa,
                               const PipeGeometry& g, const PipeBitmaps& bmp) {
    const int r = g.r;
    drawstrebitmap(dc, bmp.sensorLeft, g.xl, ta.iy3, 2 * r, ta.iy4 - ta.iy3);
    drawstrebitmap(dc, bmp.sensorRight, g.xr - 2 * r, ta.iy3, 2 * r, ta.iy4 - ta.iy3);
    // The callers return for r <= 0, which keeps this division defined. A remainder narrower than
    // r falls under the right end joint, so the joints have to be drawn after the pieces.
    const int pieces = (g.xr - g.xl - 4 * r) / r;
    for (int i = 0; i < pieces; ++i) drawstrebitmap(dc, bmp.piece, g.xl + 2 * r + i * r, g.yPipe, r, 2 * r);
    drawstrebitmap(dc, bmp.joint, g.xl + 2 * r, g.yPipe, r, 2 * r);
    drawstrebitmap(dc, bmp.joint, g.xr - 3 * r, g.yPipe, r, 2 * r);

    const int n = sections(pa), k = kindOf(pa);
    // Room for three sections at most; entries past n + 1 stay 0.
    std::array<int, 4> boundary{};
    boundary[0] = g.xl + 2 * r + r / 2;
    for (int s = 0; s <= n; ++s) {
        // This is the left edge of a joint r wide, as the leak mark is drawn from leakX - r / 2.
        // With the numbers above, a section ending at 40 m and a leak at 40 m both start at x =
        // 240.
        int x = g.xl + 2 * r + truncToInt(double(g.scale) * pa.flae[s][n][k]);
        // The last section ends at the right end joint, which is already drawn.
        if (s < n) {
            // Joints never overlap the sensor symbols.
            if (x < g.xl + 2 * r) x = g.xl + 2 * r - r / 2;
            if (x > g.xr - 2 * r) x = g.xr - 2 * r - r / 2;
            drawstrebitmap(dc, bmp.joint, x, g.yPipe, r, 2 * r);
        }
        boundary[size_t(s) + 1] = x;
    }
    return boundary;
}

}  // namespace

void rohr(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
          const TErgebnisStruct& er) {
    if (pa.ucsteuer[steuer::kAssistant] == steuer::kAssistantDone) return;
    const PipeGeometry g = pipeGeometry(ta, pa, er, noiseHidden(pa));
    if (g.r <= 0) return;
    drawStretch(dc, ta, pa, g, {kBmpSensorYellow, kBmpSensorGreen, kBmpPipe, kBmpJoint});
    rohrleck(dc, st, ta, pa, er);
}

void rohrleck(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
              const TErgebnisStruct& er) {
    const PipeGeometry g = pipeGeometry(ta, pa, er, noiseHidden(pa));
    const int r = g.r;
    // These fills clear the old leak symbol above the pipe. The pipe row itself is not cleared, so
    // once the leak has moved, rohr must run to remove the mark there.
    dc.fillRect(g.xl + 2 * r, ta.iy3, g.leakX, ta.iy3 + 4, Brushgelb);
    dc.fillRect(g.leakX, ta.iy3, g.xr - 2 * r, ta.iy3 + 4, Brushgruen);
    dc.fillRect(g.xl + 2 * r, ta.iy3 + 4, g.xr - 2 * r, g.yPipe, Brushhegrau);
    const int symbol = st.ilaufleck == 1 ? kBmpLeakPhase1 : kBmpLeakPhase0;
    // The symbol reaches 4 pixels into the pipe row, and the next bitmap covers that part, so the
    // order matters.
    drawstrebitmap(dc, symbol, g.leakX - r / 2, ta.iy3 + 4, r, g.yPipe - ta.iy3);
    drawstrebitmap(dc, kBmpLeakOnPipe, g.leakX - r / 2, g.yPipe, r, 2 * r);
}

void rohrdr(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
            const TErgebnisStruct& er) {
    const PipeGeometry g = pipeGeometry(ta, pa, er, false);
    const int r = g.r;
    if (r <= 0) return;
    const std::array<int, 4> boundary = drawStretch(dc, ta, pa, g,
                                                    {kBmpPaperSensorLeft, kBmpPaperSensorRight, kBmpPaperPipe,
                                                     kBmpPaperJoint});
    const int n = sections(pa);
    // The section numbers, each centred between its two boundaries.
    dc.selectFont(gui::FontId::KwPrnFNT5);
    dc.setTextColor(colorOf(kBlack));
    // Transparent text keeps the pipe visible around the digits; opaque mode is set again after
    // the loop.
    dc.setBkOpaque(false);
    for (int s = 0; s <= n; ++s) {
        const std::string digit(1, char('1' + s));
        const QSize ext = dc.textExtent(digit);
        const int cx = (boundary[s] + boundary[s + 1]) / 2 - ext.width() / 2;
        dc.textOut(cx, g.yPipe + (2 * r - ext.height()) / 2, digit);
    }
    dc.setBkOpaque(true);
    rohrleckdr(dc, st, ta, pa, er);
}

void rohrleckdr(gui::DeviceContext& dc, const MeasurementState&, const TachsenStruct& ta, const TParameterStruct& pa,
                const TErgebnisStruct& er) {
    const PipeGeometry g = pipeGeometry(ta, pa, er, false);
    const int r = g.r;
    drawstrebitmap(dc, kBmpPaperLeak, g.leakX - r / 2, g.yPipe - r, r, g.yPipe - ta.iy3);
    drawstrebitmap(dc, kBmpPaperLeakOnPipe, g.leakX - r / 2, g.yPipe, r, 2 * r);
}

void funksym(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa) {
    const int r = ta.iraster;
    const bool blinkOn = st.ilaufleck == 1;
    // A failed link shows red in blink phase 1 and the sensor's own colour otherwise, so this has
    // to be called at each phase change.
    dc.fillRect(0, 0, r, r, pa.ucsteuer[steuer::kRadioLink1] == steuer::kLinkNotOk && blinkOn ? Brushrot : Brushgelb);
    dc.fillRect(ta.ixpix - r, 0, ta.ixpix, r,
                pa.ucsteuer[steuer::kRadioLink2] == steuer::kLinkNotOk && blinkOn ? Brushrot : Brushgruen);
}

void empfsym(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa) {
    const int phase = pa.ucsteuer[steuer::kThreePointPhase];
    if (phase != 2 && phase != 3) return;
    // Empty results are enough, because the ends and the grid unit do not depend on them and leakX
    // is not used.
    const TErgebnisStruct none{};
    const PipeGeometry g = pipeGeometry(ta, pa, none, noiseHidden(pa));
    const int r = g.r;
    const int x = phase == 2 ? g.xl : g.xr - 2 * r;
    // Erasing and drawing use the same rectangle as the sensor in drawStretch, so the symbol
    // returns to its exact place.
    if (st.ilaufleck == 1)
        dc.fillRect(x, ta.iy3, x + 2 * r, ta.iy4, Brushhegrau);
    else
        drawstrebitmap(dc, phase == 2 ? kBmpSensorYellow : kBmpSensorGreen, x, ta.iy3, 2 * r, ta.iy4 - ta.iy3);
}

}  // namespace lc
