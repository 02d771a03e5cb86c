// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/status_line.h"

#include <iterator>
#include <string>

#include "records/text_ids.h"
#include "acq/board_models.h"
#include "platform/gui/device_context.h"
#include "view/builtin_texts.h"
#include "view/colors.h"
#include "view/format.h"
#include "view/gui/level_bars.h"
#include "view/gui/pipe_diagram.h"
#include "records/curve_slots.h"
#include "view/gui/ui_text.h"

namespace lc {

namespace {

// Fills the status line, either with the text of a run state or with a hint for the screen area
// under the mouse. kommentare first compares uix with the status codes and treats it as a mouse x
// only when none matches; kommentarText then tests rectangles in a fixed order, and the first hit
// wins. The rectangles leave out their right and bottom edges, so neighbours can share a border
// without both claiming it.
struct Area {
    int l, t, r, b;
    bool contains(int x, int y) const { return x >= l && x < r && y >= t && y < b; }
};

bool inCurve(const TKurvenStruct& k, int x, int y) { return Area{k.ixl, k.iyt, k.ixr, k.iyb}.contains(x, y); }

}  // namespace

int32_t kommentarText(const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa, int x, int y) {
    const int r = ta.iraster;
    const bool hidden = pa.ucsteuer[steuer::kNoiseLayout] == steuer::kNoiseHidden;
    const bool assistantResults = pa.ucsteuer[steuer::kAssistant] == steuer::kAssistantDone;
    // The side strips are split into an upper third for zoom and the rest for manual gain: iy2 100
    // and iy4 400 put the border at 200.
    const int third = ta.iy2 + (ta.iy4 - ta.iy2) / 3;
    const auto& u = pa.ucsteuer;

    // These strips reach three pixels beyond their edges and so overlap the entry row above and
    // the noise curves beside them. They must be tested first: with iy2 100, the point (5, 98) is
    // zoom, not length entry.
    if (!hidden && !assistantResults) {
        if (Area{0, ta.iy2 - 3, r + 3, third}.contains(x, y)) return text::kStatusZoom1;
        if (Area{0, third, r + 3, ta.iy4 + 3}.contains(x, y)) return text::kStatusManualGain1;
        if (Area{ta.ixpix - r - 3, ta.iy2 - 3, ta.ixpix, third}.contains(x, y)) return text::kStatusZoom2;
        if (Area{ta.ixpix - r - 3, third, ta.ixpix, ta.iy4 + 3}.contains(x, y)) return text::kStatusManualGain2;
    }
    // A sound card in the board's place has no radio links to report.
    const bool soundCard = u[steuer::kBoardStatus] == kBoardReady && !boardModel(u[steuer::kBoardModel]);
    // Returning 0 here ends the search, so the corner squares cannot reach the link texts below.
    if (soundCard && (Area{0, 0, r, r}.contains(x, y) || Area{ta.ixpix - r, 0, ta.ixpix, r}.contains(x, y))) return 0;
    // Every value other than kLinkNotOk is reported as a good link.
    if (Area{0, 0, r, r}.contains(x, y))
        return u[steuer::kRadioLink1] == steuer::kLinkNotOk ? text::kStatusLink1NotOk : text::kStatusLink1Ok;
    if (Area{ta.ixpix - r, 0, ta.ixpix, r}.contains(x, y))
        return u[steuer::kRadioLink2] == steuer::kLinkNotOk ? text::kStatusLink2NotOk : text::kStatusLink2Ok;
    if (Area{0, r, r, ta.iy1}.contains(x, y)) return text::kStatusLevel1;
    if (Area{ta.ixpix - r, r, ta.ixpix, ta.iy1}.contains(x, y)) return text::kStatusLevel2;
    if (Area{0, ta.iy1, ta.ixpix / 2, ta.iy2}.contains(x, y)) return text::kStatusLengthEntry;
    if (Area{ta.ixpix / 2, ta.iy1, ta.ixpix, ta.iy2}.contains(x, y)) return text::kStatusVelocityEntry;
    // The assistant's list fills the whole width down to iy4, so while it is shown the site, pipe
    // and noise areas below are covered by it.
    const Area result = assistantResults ? Area{0, ta.iy2, ta.ixpix, ta.iy4} : Area{ta.ix1, ta.iy2, ta.ix2, ta.iy3};
    if (result.contains(x, y)) return text::kStatusResult;
    // With the noise curves hidden the pipe row spans the whole window. At ixpix 800 and r 40,
    // site 1 then covers x 0 to 79, the diagram 80 to 719 and site 2 720 to 799.
    const int xl = hidden ? 0 : ta.ix1, xr = hidden ? ta.ixpix : ta.ix2;
    if (Area{xl, ta.iy3, xl + 2 * r, ta.iy4}.contains(x, y)) return text::kStatusSite1;
    if (Area{xr - 2 * r, ta.iy3, xr, ta.iy4}.contains(x, y)) return text::kStatusSite2;
    if (Area{xl + 2 * r, ta.iy3, xr - 2 * r, ta.iy4}.contains(x, y)) return text::kStatusPipeDiagram;
    if (!hidden) {
        if (Area{r, ta.iy2, ta.ix1, ta.iy4}.contains(x, y)) return text::kStatusNoise1;
        if (Area{ta.ix2, ta.iy2, ta.ixpix - r, ta.iy4}.contains(x, y)) return text::kStatusNoise2;
    }
    // The entries must follow the order of kCurveSlots, as both are read with the same index. A
    // slot added there without a text here would get id 0, which means no text.
    constexpr int32_t kCurveTexts[std::size(kCurveSlots)] = {text::kStatusCorrelation, text::kStatusTop,
                                                             text::kStatusCoherence,   text::kStatusCrossSpectrum,
                                                             text::kStatusSpectrum1,   text::kStatusSpectrum2};
    // A hidden curve is skipped even if its record still holds a rectangle.
    for (std::size_t i = 0; i < std::size(kCurveSlots); ++i)
        if (u[kCurveSlots[i].showByte] != 0 && inCurve(st.*kCurveSlots[i].curve, x, y)) return kCurveTexts[i];
    // Tested last, so that a visible curve in this region keeps its own text.
    if (u[steuer::kSoundVelocityMode] == 1 && Area{0, ta.iy4, ta.ixpix, ta.iypix}.contains(x, y))
        return text::kStatusSoundVelocityAgain;
    return 0;
}

// A status code must not equal a possible mouse x, because the codes are compared first.
void kommentare(gui::DeviceContext& dc, const MeasurementState& st, const TachsenStruct& ta, const TParameterStruct& pa,
                uint32_t uix, uint32_t uiy) {
    const gui::TextSource texts = gui::textsOf(st);
    dc.selectFont(gui::FontId::KwSysFNT);
    dc.selectPen(Pen1Solschwarz);
    dc.selectBrush(Brushhegrau);
    dc.setBkColor(colorOf(kWhite));
    dc.setTextColor(colorOf(kBlack));
    dc.setBkOpaque(true);
    // The height comes from the font selected above. A height of 16 gives a box of 28, with 6
    // pixels above and below the text; drawing the box also clears the previous text.
    const int h = dc.textExtent(" ").height();
    dc.rectangle(0, ta.iy4, ta.ixpix, ta.iy4 + h + 12);

    auto passCount = [&] {
        // The passes to do, right-aligned, with the progress bar ending before them.
        const std::string right = " " + std::to_string(pa.imitwertlauf) + " ";
        const int x = ta.ixpix - 4 - dc.textExtent(right).width();
        dc.textOut(x, ta.iy4 + 6, right);
        TPegelStruct bar = st.PmessdauS;
        // Only the copy is shortened; the bar in st keeps its full length. With ixpix 800 and a
        // number 40 wide, the number starts at 756 and the bar ends at 748 at the latest. If
        // nothing remains of it, it is left out.
        bar.ixr = std::min(bar.ixr, x - 8);
        if (bar.ixr > bar.ixl) pegelmess(dc, bar);
    };
    const std::string count = " = " + std::to_string(pa.imittelungen) + " ";
    std::string text;
    switch (uix) {
        case kStatusRunning:
            passCount();
            text = texts.line(text::kStatusRunning) + texts.line(text::kNumberOfAverages) + count;
            break;
        case kStatusStopping: text = texts.line(text::kStatusStopping); break;
        case kStatusExtendedRun:
            passCount();
            text = texts.line(text::kStatusExtendedRun) + " " + texts.line(text::kNumberOfAverages) + count;
            break;
        case kStatusFrequencyAnalysis: text = texts.line(text::kStatusFrequencyAnalysis); break;
        case kStatusDisturbancePause: text = texts.line(text::kStatusStoppedByDisturbance); break;
        case kStatusDisturbanceWait: text = texts.line(text::kStatusDisturbanceWait); break;
        // The band limits are stored as indices and become frequencies through ffreqinc: 10 and
        // 200 with a step of 2.5 read as 25 - 500.
        case kStatusAnalysisBand:
            text = texts.line(text::kAnalysisBand) + " " + zahltoasc(0, float(pa.iculispec) * pa.ffreqinc) + " - " +
                   zahltoasc(0, float(pa.icurespec) * pa.ffreqinc) + texts.line(text::kUnitHertz) + ", " +
                   texts.line(pa.ucsteuer[steuer::kShowTop] == 1 ? text::kTopFunction : text::kCorrelationFunction) +
                   " ";
            break;
        default: {
            // An id of 0 leaves the text empty, and the line stays blank.
            const int32_t id = kommentarText(st, ta, pa, int(uix), int(uiy));
            if (id != 0) text = texts.line(id);
        }
    }
    if (!text.empty()) dc.textOut(6, ta.iy4 + 6, text);
}

}  // namespace lc
