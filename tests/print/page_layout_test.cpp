// SPDX-License-Identifier: GPL-3.0-or-later
// Page set-up, compression, page split and protocol measures on the example
// printer: 200 x 287 mm printable at 4800 x 6888 device units.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/startup.h"
#include "records/steuer.h"
#include "print/page_layout.h"

namespace lc {
namespace {

// Follows a print job from page measures to pages. printerPageLayout turns this geometry into
// device units, printSetUp copies the measurement's curves and parameters into printer records
// scaled to the page, and curvesOfPage and printPageCount split the curves over sheets. The
// protocol sheet's comment and logo boxes and the preparation of a print command are checked last.
// At 4800 units for 200 mm and 6888 for 287 mm, both directions have 24 units per millimetre,
// which the expected numbers below build on.
constexpr PrinterGeometry kExamplePrinter{4800, 6888, 200, 287};

// The built-in measurement on the headless screen, set up for a print kind.
std::unique_ptr<ProgramState> measurement(uint8_t job) {
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    setBuiltinMeasurement(*st);
    // Set last, so the job stands whatever the two set-up calls write.
    st->parameterStruct.ucsteuer[steuer::kPrintJob] = job;
    return st;
}

// The curve numbers are offsets from kShowCorrelation, so the view bytes must lie side by side in
// the order of the kPrint curve constants. An empty list hides every curve.
void showOnly(TParameterStruct& pa, std::initializer_list<int> curves) {
    for (int i = 0; i < kPrintCurveCount; ++i) pa.ucsteuer[steuer::kShowCorrelation + i] = 0;
    for (int c : curves) pa.ucsteuer[steuer::kShowCorrelation + c] = 1;
}

// Divided by 24 units per millimetre, the raster of 120 is 5 mm, the left edge 288 is 12 mm, the
// right edge 4560 is 190 mm and iy1 at 4728 is 197 mm. The text height is the value passed in.
TEST(PrinterPageLayout, ExamplePrinterGivesTheSetUpValues) {
    TachsenStruct ta;
    printerPageLayout(ta, kExamplePrinter, 90);
    EXPECT_EQ(ta.ixpix, 4800);
    EXPECT_EQ(ta.iypix, 6888);
    EXPECT_EQ(ta.ixbreite, 200);
    EXPECT_EQ(ta.iylaenge, 287);
    EXPECT_FLOAT_EQ(ta.fdpmx, 24.0f);
    EXPECT_FLOAT_EQ(ta.fdpmy, 24.0f);
    EXPECT_EQ(ta.iraster, 120);
    EXPECT_EQ(ta.itextheight, 90);
    EXPECT_EQ(ta.ix1, 288);
    EXPECT_EQ(ta.ix2, 4560);
    EXPECT_EQ(ta.iy1, 4728);
    const PrinterFontHeights f = printerFontHeights(ta);
    EXPECT_EQ(f.fnt5, 100);  // h
    EXPECT_EQ(f.fnt10, 168);
    EXPECT_EQ(f.fnt3, 72);
}

TEST(PrinterPageLayout, AGeometryWithoutMillimetresDividesByNothing) {
    TachsenStruct ta;
    // With a width and height of 0 mm the scale must come out as 0 instead of infinity, and the
    // right edge with it.
    printerPageLayout(ta, {4800, 6888, 0, 0}, 0);
    EXPECT_EQ(ta.fdpmx, 0.0f);
    EXPECT_EQ(ta.ix2, 0);
}

// The window is 4268 units wide. Too many points are compressed by a factor rounded up: 8192 /
// 4268 is 1.92 and gives 2, 100000 gives 24. Fewer points are zoomed by a factor rounded down, so
// the curve cannot outgrow the window: 4268 / 1024 is 4.17 and gives 4, which fills 4096 units.
// Zero or negative counts give 1 for both, so later divisions stay defined.
TEST(PrinterCurves, CompressionOfTheCurveWindow) {
    struct Case {
        double points;
        int32_t istauch, izoom;
    } cases[] = {{1024, 1, 4}, {8192, 2, 1}, {4268, 1, 1}, {4269, 2, 1}, {100000, 24, 1}, {0, 1, 1}, {-5, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const CurveCompression z = curveCompression(c.points, 4268);
        EXPECT_EQ(z.istauch, c.istauch);
        EXPECT_EQ(z.izoom, c.izoom);
    }
    EXPECT_EQ(curveCompression(1, 4268).izoom, 4268) << "one point spreads over the page, no further";
}

TEST(PrinterCurves, SetUpCopiesTheRecordsWithTheCompressionOfTheScreenWindow) {
    auto st = measurement(steuer::kPrintScreen);
    st->KkkfS.ianfadr = 0;
    st->KkkfS.iendadr = 1024;
    st->KkohaeS.ianfadr = 100;
    // The number of points is the end minus the start: 8292 - 100 = 8192, which needs a
    // compression of 2. The correlation's 1024 points get a zoom of 4 instead.
    st->KkohaeS.iendadr = 8292;
    showOnly(st->parameterStruct, {kPrintCorrelation, kPrintCoherence});
    // A copy taken before the set-up, to show that the screen's own factors are not overwritten by
    // the printer's.
    const TParameterStruct before = st->parameterStruct;
    printSetUp(*st, kExamplePrinter, 90);

    EXPECT_EQ(int32_t(st->parameterStruct.ucsteuer[steuer::kPrintState]), 2);
    const TKurvenStruct& kkf = st->KpkkfS;
    EXPECT_EQ(int32_t(kkf.ixl), 288);
    EXPECT_EQ(int32_t(kkf.ixr), 4560);
    // The edges are 4560 - 288 = 4272 units apart, and the curve window is 4 units narrower.
    EXPECT_EQ(int32_t(kkf.ixend - kkf.ixanf), 4268);
    EXPECT_EQ(int32_t(kkf.istauch), 1);
    EXPECT_EQ(int32_t(kkf.izoom), 4);
    EXPECT_EQ(int32_t(st->paprnS.istauchkkf), 1);
    EXPECT_EQ(int32_t(st->paprnS.izoomkkf), 4);
    EXPECT_EQ(int32_t(kkf.iendadr), 1024) << "the current screen keeps the zoomed window";
    EXPECT_EQ(int32_t(st->KpkohaeS.istauch), 2);
    EXPECT_EQ(int32_t(st->paprnS.istauchspec), 2);
    EXPECT_EQ(int32_t(st->paprnS.izoomspec), 1);
    // Curves not shown are not prepared; parameterStruct keeps its view.
    EXPECT_EQ(int32_t(st->KptopS.ixr), 0);
    EXPECT_EQ(int32_t(st->KpkreuzS.ixr), 0);
    EXPECT_EQ(int32_t(st->parameterStruct.istauchkkf), int32_t(before.istauchkkf));
    EXPECT_EQ(int32_t(st->parameterStruct.izoomkkf), int32_t(before.izoomkkf));
}

TEST(PrinterCurves, EverythingPrintsEveryCurveOverItsWholeRange) {
    auto st = measurement(steuer::kPrintEverything);
    // No curve is shown on the screen, yet this job must prepare all six.
    showOnly(st->parameterStruct, {});
    for (TKurvenStruct* k : {&st->KkkfS, &st->KtopS, &st->KkohaeS, &st->KkreuzS, &st->Kspec1S, &st->Kspec2S}) {
        k->ianfadr = 40;  // zoomed in on the screen
        k->iendadr = 80;
    }
    printSetUp(*st, kExamplePrinter, 90);
    const TParameterStruct& pa = st->paprnS;
    const auto curves = printerCurves(*st);
    for (int i = 0; i < kPrintCurveCount; ++i) {
        SCOPED_TRACE(i);
        // The correlation and the top curve, numbers 0 and 1, take their length from
        // uiberechsegd2, the other four from uiberechd2. Both are read from paprnS, the parameters
        // the print uses.
        const uint32_t whole = i <= kPrintTop ? pa.uiberechsegd2 : pa.uiberechd2;
        EXPECT_EQ(int32_t(curves[i]->ixr), 4560);
        EXPECT_EQ(int32_t(curves[i]->ianfadr), 0);
        EXPECT_EQ(int32_t(curves[i]->iendadr), int32_t(whole));
        EXPECT_EQ(int32_t(curves[i]->istauch), curveCompression(whole, 4268).istauch);
        EXPECT_EQ(int32_t(curves[i]->izoom), curveCompression(whole, 4268).izoom);
    }
}

// The protocol needs the correlation even if the view hides it, while a shown curve is prepared as
// usual. A right edge of 0 marks a record that printSetUp left alone.
TEST(PrinterCurves, TheProtocolPreparesTheCorrelationWhenItIsNotShown) {
    auto st = measurement(steuer::kPrintProtocol);
    showOnly(st->parameterStruct, {kPrintSpectrum2});
    printSetUp(*st, kExamplePrinter, 90);
    EXPECT_EQ(int32_t(st->KpkkfS.ixr), 4560);
    EXPECT_EQ(int32_t(st->KptopS.ixr), 0);
    EXPECT_EQ(int32_t(st->Kpspec2S.ixr), 4560);
}

TEST(PrintPages, TheCurrentScreenSplitsAfterThreeCurves) {
    TParameterStruct pa{};
    pa.ucsteuer[steuer::kPrintJob] = steuer::kPrintScreen;
    TachsenStruct ta;
    printerPageLayout(ta, kExamplePrinter, 90);
    using C = std::array<bool, kPrintCurveCount>;

    showOnly(pa, {kPrintSpectrum1});
    CurvePage one = curvesOfPage(pa, 1);
    EXPECT_EQ(one.curves, (C{false, false, false, false, true, false}));
    EXPECT_FALSE(one.more);
    // A single curve gets half of iy1, 2364 units; as soon as more are shown, each strip is a
    // quarter, 1182 units.
    EXPECT_EQ(stripHeight(one.shown, ta), 4728 / 2);
    EXPECT_EQ(printPageCount(steuer::kPrintScreen, pa), 1);

    showOnly(pa, {kPrintCorrelation, kPrintCoherence, kPrintCrossSpectrum, kPrintSpectrum2});
    const CurvePage first = curvesOfPage(pa, 1), second = curvesOfPage(pa, 2);
    EXPECT_EQ(first.curves, (C{true, false, true, true, false, false}));
    EXPECT_TRUE(first.more);
    EXPECT_EQ(second.curves, (C{false, false, false, false, false, true}));
    EXPECT_FALSE(second.more);
    // The second page carries one curve but keeps the quarter height, because shown counts the
    // curves of the whole job and not those of the page. Strips thus have the same height on both
    // sheets.
    EXPECT_EQ(stripHeight(second.shown, ta), 4728 / 4);
    EXPECT_EQ(printPageCount(steuer::kPrintScreen, pa), 2);

    showOnly(pa, {kPrintCorrelation, kPrintTop});
    EXPECT_EQ(stripHeight(curvesOfPage(pa, 1).shown, ta), 4728 / 4);
    EXPECT_FALSE(curvesOfPage(pa, 1).more);

    showOnly(pa, {});
    const CurvePage none = curvesOfPage(pa, 1);
    EXPECT_EQ(none.shown, 0);
    EXPECT_FALSE(none.more);
    EXPECT_EQ(printPageCount(steuer::kPrintScreen, pa), 1) << "an empty page";
}

TEST(PrintPages, EverythingHasTheProtocolAndTwoCurvePages) {
    TParameterStruct pa{};
    pa.ucsteuer[steuer::kPrintJob] = steuer::kPrintEverything;
    showOnly(pa, {kPrintCoherence});  // the screen's view does not matter
    using C = std::array<bool, kPrintCurveCount>;
    // Page 1 is the protocol, so the curves start on page 2, three to a page. shown is 6 there,
    // the total again.
    const CurvePage second = curvesOfPage(pa, 2), third = curvesOfPage(pa, 3);
    EXPECT_EQ(second.curves, (C{true, true, true, false, false, false}));
    EXPECT_TRUE(second.more);
    EXPECT_EQ(third.curves, (C{false, false, false, true, true, true}));
    EXPECT_FALSE(third.more);
    EXPECT_EQ(second.shown, 6);
    EXPECT_EQ(printPageCount(steuer::kPrintEverything, pa), 3);
    EXPECT_EQ(printPageCount(steuer::kPrintProtocol, pa), 1);
}

// The count is the length divided by 60, rounded down, plus one: 0 characters give 1 line, 130
// give 2 + 1 = 3, and 59 still give 1.
TEST(ProtocolPage, CommentRectangleHasALinePerSixtyCharacters) {
    TMessprotokollStruct mp{};
    EXPECT_EQ(commentLines(mp), 1);
    std::memset(mp.cbem, 'x', 130);
    EXPECT_EQ(commentLines(mp), 3);
    std::memset(mp.cbem, 'x', 59);
    // The older characters up to 130 remain behind this zero, so the count must stop at it.
    mp.cbem[59] = '\0';
    EXPECT_EQ(commentLines(mp), 1);
    // Without a zero in the field, the length must be bounded by the field's size; the full 1200
    // characters give 21 lines.
    std::memset(mp.cbem, 'x', sizeof mp.cbem);  // unterminated in a damaged file
    EXPECT_EQ(commentLines(mp), 1200 / 60 + 1);
}

TEST(ProtocolPage, LogoKeepsItsAspectInsideTheBox) {
    TachsenStruct ta;
    printerPageLayout(ta, kExamplePrinter, 90);
    // From y = 178 to 876 the box is 698 units high, and it is 1392 wide.
    const PageRect box = logoBox(ta, 100);
    EXPECT_EQ(box.x, 3168);
    EXPECT_EQ(box.width, 4560 - 3168);
    EXPECT_EQ(box.y, 100 + 72 + 6);
    EXPECT_EQ(box.y + box.height, 900 - 24);

    // A wide logo fills the width and is centred in the height.
    const auto wide = logoPlacement(box, 200, 100);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->x, box.x);
    EXPECT_EQ(wide->width, box.width);
    EXPECT_EQ(wide->height, box.width / 2);
    EXPECT_EQ(wide->y, box.y + (box.height - wide->height) / 2);
    // A tall one fills the height.
    const auto tall = logoPlacement(box, 100, 400);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->height, box.height);
    EXPECT_EQ(tall->y, box.y);
    EXPECT_LE(tall->width, box.width);
    // A logo without width, or a box without size, has no aspect to keep and gives no placement.
    EXPECT_FALSE(logoPlacement(box, 0, 100));
    EXPECT_FALSE(logoPlacement(PageRect{}, 10, 10));
}

TEST(PrintCommand, ProtocolComputesTheCorrelationWhateverViewIsShown) {
    auto st = measurement(steuer::kPrintScreen);
    TParameterStruct& pa = st->parameterStruct;
    showOnly(pa, {kPrintCoherence});
    // Result and correlation are cleared first, so values found after the call must come from the
    // computation it ran.
    std::memset(st->ergebnisStruct.fd1h, 0, sizeof st->ergebnisStruct.fd1h);
    std::fill(st->fkor.begin(), st->fkor.end(), 0.0f);
    preparePrintCommand(*st, steuer::kPrintProtocol);
    EXPECT_EQ(int32_t(pa.ucsteuer[steuer::kPrintJob]), steuer::kPrintProtocol);
    EXPECT_EQ(int32_t(pa.ucsteuer[steuer::kShowCorrelation]), 0) << "the view byte is back";
    EXPECT_NE(*std::max_element(st->fkor.begin(), st->fkor.end()), 0.0f);
    EXPECT_NE(int32_t(st->ergebnisStruct.fd1h[pa.ucsteuer[steuer::kKind]][pa.ucsteuer[steuer::kAutoFilter]]), 0.0f);

    // The other jobs only set their kind.
    std::fill(st->fkor.begin(), st->fkor.end(), 0.0f);
    // The correlation was zeroed again just before, so its staying zero shows that this job does
    // not compute it.
    preparePrintCommand(*st, steuer::kPrintEverything);
    EXPECT_EQ(int32_t(pa.ucsteuer[steuer::kPrintJob]), steuer::kPrintEverything);
    EXPECT_EQ(*std::max_element(st->fkor.begin(), st->fkor.end()), 0.0f);
}

}  // namespace
}  // namespace lc
