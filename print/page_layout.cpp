// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/page_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "records/steuer.h"
#include "dsp/correlation.h"
#include "view/cursor_columns.h"
#include "dsp/leak_position.h"
#include "view/curve_layout.h"
#include "records/curve_slots.h"

namespace lc {

namespace {

// The printer record of each curve of kCurveSlots, and the record whose
// data window gives the compression.
struct PaperCurve {
    TKurvenStruct ProgramRecords::*paper;
    TKurvenStruct ProgramRecords::*window;
};

// Rows are in the order of kCurveSlots, since preparePrinterCurves uses one index for both. The
// TOP shares the window of the correlation; the cross spectrum and both spectra share that of the
// coherence.
constexpr PaperCurve kPaperCurves[kPrintCurveCount] = {
    {&ProgramRecords::KpkkfS, &ProgramRecords::KkkfS},     {&ProgramRecords::KptopS, &ProgramRecords::KkkfS},
    {&ProgramRecords::KpkohaeS, &ProgramRecords::KkohaeS}, {&ProgramRecords::KpkreuzS, &ProgramRecords::KkohaeS},
    {&ProgramRecords::Kpspec1S, &ProgramRecords::KkohaeS}, {&ProgramRecords::Kpspec2S, &ProgramRecords::KkohaeS},
};

// The protocol needs the correlation; "everything" needs every curve.
bool jobNeeds(int curve, uint8_t job) {
    if (job == steuer::kPrintEverything) return true;
    return curve == kPrintCorrelation && job == steuer::kPrintProtocol;
}

int32_t shownCount(const TParameterStruct& pa) {
    int32_t n = 0;
    for (int i = 0; i < kPrintCurveCount; ++i) n += pa.ucsteuer[steuer::kShowCorrelation + i] == 1;
    return n;
}

}  // namespace

// Starts from an empty record, so anything kept in ta is lost. A reported size of 0 mm gives 0
// dots per millimetre instead of a division by zero.
void printerPageLayout(TachsenStruct& ta, const PrinterGeometry& g, int32_t textHeight) {
    ta = TachsenStruct{};
    ta.ixpix = g.horzres;
    ta.iypix = g.vertres;
    ta.ixbreite = g.horzsize;
    ta.iylaenge = g.vertsize;
    ta.fdpmx = g.horzsize > 0 ? float(g.horzres) / float(g.horzsize) : 0.0f;
    ta.fdpmy = g.vertsize > 0 ? float(g.vertres) / float(g.vertsize) : 0.0f;
    ta.iraster = ta.ixpix / 40;
    ta.itextheight = textHeight;
    ta.ix1 = pageX(ta, 12.0f);
    ta.ix2 = pageX(ta, 190.0f);
    ta.iy1 = int32_t(float(ta.iylaenge - 90) * ta.fdpmy);
}

PrinterFontHeights printerFontHeights(const TachsenStruct& ta) {
    return {pageY(ta, 7.0f), pageY(ta, 4.2f), pageY(ta, 3.0f)};
}

CurveCompression curveCompression(double points, int32_t columns) {
    if (!(points > 0) || columns <= 0) return {};
    const double f = points / double(columns);
    if (f > 1.0) return {int32_t(std::min(f + 1.0, 1e9)), 1};
    // A window narrower than one column per point spreads it at most over the page.
    return {1, int32_t(std::min(1.0 / f, double(columns)))};
}

std::array<TKurvenStruct*, kPrintCurveCount> printerCurves(ProgramRecords& st) {
    std::array<TKurvenStruct*, kPrintCurveCount> curves{};
    for (int i = 0; i < kPrintCurveCount; ++i) curves[i] = &(st.*kPaperCurves[i].paper);
    return curves;
}

// Works on the job's copy paprnS and needs prnachsStruct filled before. Curves neither shown nor
// needed by the job are skipped and keep their old record.
void preparePrinterCurves(DspState& st) {
    TParameterStruct& pa = st.paprnS;
    const uint8_t job = pa.ucsteuer[steuer::kPrintJob];
    const bool everything = job == steuer::kPrintEverything;
    for (int i = 0; i < kPrintCurveCount; ++i) {
        const PaperCurve& c = kPaperCurves[i];
        const CurveSlot& slot = kCurveSlots[i];
        const bool time = !slot.spectrum;
        if (pa.ucsteuer[slot.showByte] != 1 && !jobNeeds(i, job)) continue;
        TKurvenStruct& paper = st.*c.paper;
        kuku(st.*slot.curve, paper, st.prnachsStruct);
        // The screen's scale of the last evaluation, still at the screen's zero line.
        if (time) scaleResultCurve(pa, paper, i == kPrintTop);
        if (time)
            kustruct(1, 2, paper);
        else
            kustruct(0, 0, paper);

        const uint32_t whole = time ? pa.uiberechsegd2 : pa.uiberechd2;
        const TKurvenStruct& window = st.*c.window;
        const double points = everything ? double(whole) : double(window.iendadr) - double(window.ianfadr);
        const CurveCompression z = curveCompression(points, paper.ixend - paper.ixanf);
        paper.istauch = z.istauch;
        paper.izoom = z.izoom;
        // Correlation and TOP write the same pair in pa, the spectral curves the other; the last
        // curve handled in a group decides its values.
        if (time) {
            pa.istauchkkf = z.istauch;
            pa.izoomkkf = z.izoom;
        } else {
            pa.istauchspec = z.istauch;
            pa.izoomspec = z.izoom;
        }
        // The address range has to match the number of points the compression was computed from.
        if (everything) {
            paper.ianfadr = 0;
            paper.iendadr = int32_t(whole);
        }

        if (i == kPrintCorrelation || i == kPrintTop) erku(i == kPrintTop ? 1 : 0, pa, st.ergebnisStruct, paper);
        const std::vector<float>& data = st.*slot.data;
        cursorberech(0, paper, data.empty() ? nullptr : data.data());
    }
}

// In the screen job page 1 takes the first three shown curves and the next page the rest, picked
// from the end: with curves 0, 1, 2, 4 and 5 shown, page 2 gets 5 and 4. The count in shown is
// that of the whole job, not of the page.
CurvePage curvesOfPage(const TParameterStruct& pa, int32_t page) {
    CurvePage p;
    if (pa.ucsteuer[steuer::kPrintJob] == steuer::kPrintScreen) {
        p.shown = shownCount(pa);
        bool shown[kPrintCurveCount];
        for (int i = 0; i < kPrintCurveCount; ++i) shown[i] = pa.ucsteuer[steuer::kShowCorrelation + i] == 1;
        if (page == 1) {
            int taken = 0;
            for (int i = 0; i < kPrintCurveCount && taken < 3; ++i)
                if (shown[i]) p.curves[i] = true, ++taken;
            p.more = p.shown >= 4;
        } else {
            int taken = 0;
            for (int i = kPrintCurveCount - 1; i >= 0 && taken < p.shown - 3; --i)
                if (shown[i]) p.curves[i] = true, ++taken;
        }
        return p;
    }
    p.shown = kPrintCurveCount;
    // Page 2 gets the curves up to the coherence and any other page the remaining ones, so this
    // split depends on the order of the curve indices.
    const bool first = page == 2;
    for (int i = 0; i < kPrintCurveCount; ++i) p.curves[i] = first == (i <= kPrintCoherence);
    p.more = first;
    return p;
}

int32_t stripHeight(int32_t shown, const TachsenStruct& ta) { return shown == 1 ? ta.iy1 / 2 : ta.iy1 / 4; }

int32_t printPageCount(uint8_t job, const TParameterStruct& pa) {
    if (job == steuer::kPrintProtocol) return 1;
    if (job == steuer::kPrintEverything) return 3;
    // The limit of 4 has to agree with p.more in curvesOfPage. A job with no shown curve still
    // counts one page.
    return shownCount(pa) >= 4 ? 2 : 1;
}

// Reckons 60 bytes to a line plus one line, so 0 bytes give 1 and 125 give 3. The length is
// bounded because cbem may lack its terminating zero.
int32_t commentLines(const TMessprotokollStruct& mp) { return int32_t(strnlen(mp.cbem, sizeof mp.cbem)) / 60 + 1; }

PageRect logoBox(const TachsenStruct& ta, int32_t h) {
    const int32_t left = pageX(ta, 132.0f), right = pageX(ta, 190.0f);
    // The title's bar begins at one millimetre plus h and is 6 units high, so the box starts 2 mm
    // below it.
    const int32_t top = int32_t(float(h) + 3.0f * ta.fdpmy + 6.0f);
    const int32_t bottom = int32_t(9.0f * float(h) - ta.fdpmy);
    return {left, top, right - left, bottom - top};
}

std::optional<PageRect> logoPlacement(const PageRect& box, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || box.width <= 0 || box.height <= 0) return std::nullopt;
    // Dividing by the larger ratio makes both sides fit. A 400 x 100 logo in a 200 x 100 box gives
    // k = 2, hence 200 x 50, flush left and 25 units down.
    const float k = std::max(float(width) / float(box.width), float(height) / float(box.height));
    const int32_t w = int32_t(float(width) / k), hb = int32_t(float(height) / k);
    return PageRect{box.x, box.y + (box.height - hb) / 2, w, hb};
}

// The state byte is set before the copy, so paprnS carries it too, and the page layout is filled
// before the curves that are prepared from it.
void printSetUp(DspState& st, const PrinterGeometry& g, int32_t textHeight) {
    st.parameterStruct.ucsteuer[steuer::kPrintState] = 2;
    printerPageLayout(st.prnachsStruct, g, textHeight);
    st.paprnS = st.parameterStruct;
    preparePrinterCurves(st);
}

void printEnd(ProgramRecords& st) { st.parameterStruct.ucsteuer[steuer::kPrintState] = 1; }

// Has to run before printSetUp, whose copy of the parameters carries the job byte to
// preparePrinterCurves.
void preparePrintCommand(DspState& st, uint8_t job) {
    TParameterStruct& pa = st.parameterStruct;
    pa.ucsteuer[steuer::kPrintJob] = job;
    if (job != steuer::kPrintProtocol || pa.ucsteuer[steuer::kShowCorrelation] != 0) return;
    // The protocol lists correlation results whatever view is shown.
    pa.ucsteuer[steuer::kShowCorrelation] = 1;
    kkfberech(st, pa, st.ergebnisStruct);
    ergebnisberech(pa, st.ergebnisStruct);
    // Puts back the exact old value, as this point is reached only when the byte was 0.
    pa.ucsteuer[steuer::kShowCorrelation] = 0;
}

}  // namespace lc
