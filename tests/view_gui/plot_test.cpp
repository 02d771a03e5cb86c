// SPDX-License-Identifier: GPL-3.0-or-later
// The plot engine: column preparation with compression, zoom, centring and
// excluded bands; drawing with clamping, bars, band display and axes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/gui_test_support.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/gui/plot.h"
#include "view/gui/ui_text.h"

namespace lc {
namespace {

using test::Canvas;

// Checks the plot engine in its two stages and the printer output built on it. finifkt and
// finisqrtfkt turn samples into one height per column, and kurve or kurveteil draw such heights;
// excluded bands travel between the stages as kBandMarker in the column array. The drawing tests
// fill that array by hand, so they do not depend on the preparation. makeCurve supplies the
// records: kustruct derives the inner area and zero lines from the edges and has to run after they
// are set.
TKurvenStruct makeCurve(int ixl, int ixr, int iyt, int iyb, uint8_t nux = 1, uint8_t nuy = 0) {
    TKurvenStruct k{};
    k.ixl = ixl;
    k.ixr = ixr;
    k.iyt = iyt;
    k.iyb = iyb;
    kustruct(nux, nuy, k);
    // No compression and no zoom: one sample per column until a test changes it.
    k.izoom = k.istauch = 1;
    k.fnormfak = 1.0f;
    // Selects the float samples; with 0 the engine reads the integer array instead.
    k.ucintfloat = 1;
    k.ucrahm = 1;
    k.peku = Pen1Solschwarz;
    k.peachs = Pen1Sololiv;
    k.brhi = Brushweiss;
    return k;
}

// One data window with its settings and the column heights it must produce.
struct PrepCase {
    const char* name;
    std::vector<float> data;
    int istauch, izoom, ianfadr, iendadr;
    uint8_t uclisy;
    float fnormfak;
    std::vector<int32_t> expected;  // columns 0..n of a curve 20 columns wide
};

// Builds the expected array from the few columns that differ from zero. It has 21 entries because
// a curve 20 columns wide has columns 0 to 20.
std::vector<int32_t> columns(std::initializer_list<std::pair<int, int32_t>> set) {
    std::vector<int32_t> c(21, 0);
    for (auto [i, v] : set) c[size_t(i)] = v;
    return c;
}

TEST(CurvePreparation, ReducesGroupsSpreadsColumnsAndCentres) {
    std::vector<float> ramp30(30);
    for (int i = 0; i < 30; ++i) ramp30[size_t(i)] = float(i + 1);
    std::vector<int32_t> wide(21, 0);
    for (int i = 0; i < 20; ++i) wide[size_t(i)] = i + 1;

    const PrepCase cases[] = {
        {"negative extreme of larger magnitude wins",
         {0.5f, -0.9f, 0.2f, 0.1f, 0.9f, -0.9f, 0.3f, 0.0f},
         4,
         1,
         0,
         8,
         0,
         100.0f,
         columns({{0, -90}, {1, 90}})},
        {"short window centred", {1, 2, 3, 4}, 1, 1, 0, 4, 1, 1.0f, columns({{8, 1}, {9, 2}, {10, 3}, {11, 4}})},
        {"short window left-aligned without centring",
         {1, 2, 3, 4},
         1,
         1,
         0,
         4,
         0,
         1.0f,
         columns({{0, 1}, {1, 2}, {2, 3}, {3, 4}})},
        {"window wider than the curve uses every column uncentred", ramp30, 1, 1, 0, 30, 1, 1.0f, wide},
        {"zoom spreads each sample over its columns",
         {5, -7},
         1,
         3,
         0,
         2,
         0,
         1.0f,
         columns({{0, 5}, {1, 5}, {2, 5}, {3, -7}, {4, -7}, {5, -7}})},
        {"data window starts at ianfadr", {9, 9, 1, 2}, 1, 1, 2, 4, 0, 10.0f, columns({{0, 10}, {1, 20}})},
        {"heights truncate toward zero", {0.99f, -0.99f}, 1, 1, 0, 2, 0, 1.0f, columns({})},
    };
    for (const PrepCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKurvenStruct k = makeCurve(0, 24, 0, 40);
        // The expected arrays hold only for this width: the edges 0 and 24 leave 20 columns inside
        // the frame.
        ASSERT_EQ(k.ixend - k.ixanf, 20);
        k.istauch = c.istauch;
        k.izoom = c.izoom;
        k.ianfadr = c.ianfadr;
        k.iendadr = c.iendadr;
        k.uclisy = c.uclisy;
        k.fnormfak = c.fnormfak;
        // Prefilled with 777, so a column that the function forgets to write cannot pass as zero.
        std::vector<int32_t> out(21, 777);
        finifkt(k, c.data, {}, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(CurvePreparation, SquareRootOfGroupMaximumAndIntData) {
    TKurvenStruct k = makeCurve(0, 24, 0, 40);
    k.istauch = 2;
    k.iendadr = 6;
    std::vector<int32_t> out(21);
    // Groups of two: the maximum 16 gives 4, the group -9, -1 has no real root and gives 0, and
    // 100 gives 10.
    finisqrtfkt(k, std::vector<float>{16, 4, -9, -1, 1, 100}, {}, out);
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + 4), (std::vector<int32_t>{4, 0, 10, 0}));

    // Switches to integer samples, so the float argument can stay empty in the call below.
    k.ucintfloat = 0;
    k.istauch = 1;
    k.iendadr = 3;
    finifkt(k, {}, std::vector<int32_t>{-2048, 0, 2047}, out);
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + 4), (std::vector<int32_t>{-2048, 0, 2047, 0}));
}

// A compression or zoom of 0 would lead to a division by zero or to no columns. The correction is
// written back into the caller's record, which is what the test reads.
TEST(CurvePreparation, ZeroCompressionAndZoomAreCorrected) {
    TKurvenStruct k = makeCurve(0, 24, 0, 40);
    k.istauch = 0;
    k.izoom = 0;
    k.iendadr = 4;
    std::vector<int32_t> out(21);
    finifkt(k, std::vector<float>{1, 2, 3, 4}, {}, out);
    // The unary plus makes a temporary value, so gtest does not bind a reference to the field of
    // the record.
    EXPECT_EQ(+k.istauch, 1);
    EXPECT_EQ(+k.izoom, 1);
}

TEST(CurvePreparation, MarksExcludedBandsOfFrequencyCurves) {
    TKurvenStruct k = makeCurve(0, 24, 0, 40, 0, 0);
    k.uckorfreq = 1;
    k.iendadr = 20;
    // A band from the window start is not marked; one beyond the window is cut at its end.
    const int32_t bands[] = {3, 0, 3, 5, 6, 12, 40};
    // The first number is the count, then follow the bands 0 to 3, 5 to 6 and 12 to 40.
    for (int i = 0; i < 7; ++i) k.ifreq[i] = bands[i];
    std::vector<float> data(20, 1.0f);
    std::vector<int32_t> out(21);
    finifkt(k, data, {}, out);
    for (int c = 0; c <= 20; ++c) {
        // Both limits belong to the band. Columns 5 and 6 and those from 12 to the last one, 20,
        // are marked; columns 0 to 3 are not, as their band begins at the window start.
        const bool marked = (c >= 5 && c <= 6) || c >= 12;
        EXPECT_EQ(out[size_t(c)] == kBandMarker, marked) << "column " << c;
    }
    // A time curve keeps its bands unmarked.
    k.uckorfreq = 0;
    finifkt(k, data, {}, out);
    EXPECT_EQ(std::count(out.begin(), out.end(), kBandMarker), 0);
}

TEST(CurvePreparation, NeverReadsOrWritesBeyondItsArrays) {
    // A stored view state pointing past the data (a damaged file) draws what exists.
    TKurvenStruct k = makeCurve(0, 24, 0, 40);
    k.ianfadr = 6;
    k.iendadr = 500;
    std::vector<float> data{1, 2, 3, 4, 5, 6, 7, 8};
    // Just 5 entries for a curve of 21 columns, so the size of the output limits the writing as
    // well.
    std::vector<int32_t> out(5, 0);
    finifkt(k, data, {}, out);
    // From index 6 on, the 8 samples leave two values, 7 and 8. The rest of the output is zero
    // although iendadr says 500.
    EXPECT_EQ(out, (std::vector<int32_t>{7, 8, 0, 0, 0}));
    k.ianfadr = 1000;
    finisqrtfkt(k, data, {}, out);
    // A start behind the data leaves nothing to read, and the 7 and 8 of the previous call must be
    // cleared.
    EXPECT_EQ(out, (std::vector<int32_t>(5, 0)));
}

// Row of the highest (or lowest) pixel of colour c in column x.
int topmost(const QImage& img, int x, QRgb c) {
    // The mask drops the alpha byte; -1 means that the column has no pixel of this colour.
    for (int y = 0; y < img.height(); ++y)
        if ((img.pixel(x, y) & 0xffffff) == c) return y;
    return -1;
}
int bottommost(const QImage& img, int x, QRgb c) {
    for (int y = img.height() - 1; y >= 0; --y)
        if ((img.pixel(x, y) & 0xffffff) == c) return y;
    return -1;
}

TEST(CurveDrawing, ClampsHeightsInsideTheRectangle) {
    Canvas canvas(140, 90);
    TKurvenStruct k = makeCurve(10, 110, 10, 70);  // zero line at 10 + 30
    std::vector<int32_t> cols(k.ixend + 1, 0);
    // Heights count upwards from the zero line at row 40. 1000 would end far above the image and
    // is held at row 12, and -1000 is held at row 68, two pixels inside the edges.
    cols[10] = 1000;
    cols[50] = -1000;
    EXPECT_EQ(kurve(canvas.dc(), k, cols), 1);
    const QImage& img = canvas.image();
    const int x0 = k.ixl + k.ixanf;
    EXPECT_EQ(topmost(img, x0 + 10, test::kBlackPx), k.iyt + 2);
    EXPECT_EQ(bottommost(img, x0 + 50, test::kBlackPx), k.iyb - 2);
    EXPECT_EQ(topmost(img, x0 + 30, test::kBlackPx), k.iyt + k.iynul);
    // The background is cleared one pixel inside the framed rectangle only.
    EXPECT_EQ(img.pixel(x0 + 30, k.iyt) & 0xffffff, QRgb(0xff00ff));
    EXPECT_EQ(img.pixel(x0 + 30, k.iyt + 1) & 0xffffff, test::kWhitePx);
}

TEST(CurveDrawing, NothingToDrawReturnsMinusOne) {
    Canvas canvas(60, 60);
    TKurvenStruct k = makeCurve(0, 50, 0, 50);
    // Equal start and end columns make the range to draw empty.
    k.iaad = 5;
    k.iead = 5;
    std::vector<int32_t> cols(60, 0);
    EXPECT_EQ(kurve(canvas.dc(), k, cols), -1);
    // No white pixel: the function returns before it clears the background.
    EXPECT_EQ(test::countInRow(canvas.image(), 25, 0, 60, test::kWhitePx), 0);
}

TEST(CurveDrawing, BarsAndExcludedBandLines) {
    Canvas canvas(140, 90);
    TKurvenStruct k = makeCurve(10, 110, 10, 70, 0, 0);  // zero line at the bottom: y = 66
    // Draws a bar from the zero line for each column instead of a connected line.
    k.ucvol = 1;
    k.uckorfreq = 1;
    k.ifreq[0] = 1;
    std::vector<int32_t> cols(k.ixend + 1, 10);
    cols[20] = cols[21] = kBandMarker;
    kurve(canvas.dc(), k, cols);
    const QImage& img = canvas.image();
    const int x0 = k.ixl + k.ixanf, y0 = k.iyt + k.iynul;
    // A height of 10 covers rows 56 to 66, both ends included, hence 11 pixels.
    EXPECT_EQ(test::countInColumn(img, x0 + 5, k.iyt, k.iyb, test::kBlackPx), 11);
    EXPECT_EQ(topmost(img, x0 + 5, test::kBlackPx), y0 - 10);
    // Band columns carry an axis-coloured line over the whole height inside the frame.
    EXPECT_EQ(test::countInColumn(img, x0 + 20, k.iyt + 1, k.iyb, test::kOlivePx), k.iyb - k.iyt - 1);
    EXPECT_EQ(test::countInColumn(img, x0 + 22, k.iyt, k.iyb, test::kOlivePx), 0);
}

TEST(CurveDrawing, BandDisplayFillsBetweenTheBandCursors) {
    Canvas canvas(140, 90);
    TKurvenStruct k = makeCurve(10, 110, 10, 70, 0, 0);
    k.uclire = 0;
    // The band cursors span columns 20 to 40. Column 30 inside is filled down to the zero line
    // with 11 pixels, while columns 2 and 60 outside show the one pixel of the curve line.
    k.icursligr = 20;
    k.icursregr = 40;
    k.iaad = 10;  // the left part starts at column 0 whatever iaad says
    std::vector<int32_t> cols(k.ixend + 1, 10);
    kurveteil(canvas.dc(), k, cols);
    // The parts are drawn with changed values of iaad and ucvol, and both must be back in place
    // when the call returns.
    EXPECT_EQ(+k.iaad, 10);
    EXPECT_EQ(+k.ucvol, 0);
    const QImage& img = canvas.image();
    const int x0 = k.ixl + k.ixanf;
    EXPECT_EQ(test::countInColumn(img, x0 + 30, k.iyt, k.iyb, test::kBlackPx), 11);
    EXPECT_EQ(test::countInColumn(img, x0 + 60, k.iyt, k.iyb, test::kBlackPx), 1);
    EXPECT_EQ(test::countInColumn(img, x0 + 2, k.iyt, k.iyb, test::kBlackPx), 1);

    // Band display off: one line over the whole curve.
    Canvas plain(140, 90);
    k.uclire = 1;
    kurveteil(plain.dc(), k, cols);
    EXPECT_EQ(test::countInColumn(plain.image(), x0 + 30, k.iyt, k.iyb, test::kBlackPx), 1);
}

TEST(CurveDrawing, AxesFollowTheZeroLines) {
    Canvas withAxis(140, 90);
    TKurvenStruct spectrum = makeCurve(10, 110, 10, 70, 0, 0);
    achsenkreuz(withAxis.dc(), spectrum);
    const QImage& a = withAxis.image();
    // Two pixels stay free at each end: rows 12 to 68 are 57 pixels, and columns 12 to 108 in the
    // next check are 97.
    EXPECT_EQ(test::countInColumn(a, 12, 0, 90, test::kOlivePx), (70 - 2) - (10 + 2) + 1);
    EXPECT_EQ(test::countInRow(a, 66, 0, 140, test::kOlivePx), (110 - 2) - (10 + 2) + 1);

    Canvas noAxis(140, 90);
    TKurvenStruct correlation = makeCurve(10, 110, 10, 70, 1, 2);
    achsenkreuz(noAxis.dc(), correlation);
    const QImage& b = noAxis.image();
    EXPECT_EQ(test::countInRow(b, 40, 0, 140, test::kOlivePx), 97);
    // A single olive pixel per column is the crossing of the horizontal axis at row 40, so there
    // is no vertical axis at the left edge.
    for (int x : {12, 20, 60}) EXPECT_EQ(test::countInColumn(b, x, 0, 90, test::kOlivePx), 1) << x;
}

TEST(CurveDrawing, ClearingDrawsTheFrameWithTheAxisPen) {
    Canvas canvas(60, 60);
    TKurvenStruct k = makeCurve(10, 50, 10, 50);
    kurverah(canvas.dc(), k);
    EXPECT_EQ(canvas.at(10, 30), test::kOlivePx);
    // The right edge is exclusive: the frame stands in column 49, and column 50 keeps the canvas
    // background.
    EXPECT_EQ(canvas.at(49, 30), test::kOlivePx);
    EXPECT_EQ(canvas.at(30, 30), test::kWhitePx);
    EXPECT_EQ(canvas.at(50, 30), QRgb(0xff00ff));
}

TEST(PrinterGrid, FrequencyLabelsUnderTheLinesAndRecordsUntouched) {
    Canvas canvas(200, 120, Qt::white);
    // 120 columns in six steps of 20, and each column is worth 10 Hz, so the labels rise by 200.
    TKurvenStruct k = makeCurve(0, 124, 10, 80, 0, 0);  // 120 columns: a grid step of 20
    k.uclisy = 0;
    k.iendadr = 120;
    TParameterStruct pa{};
    pa.ffreqinc = 10.0f;
    TErgebnisStruct er{};
    std::vector<float> data(200, 1.0f);
    const TKurvenStruct before = k;
    raster(canvas.dc(), 1, k, pa, er, data, gui::TextSource{});
    std::vector<std::string> texts;
    for (const auto& t : canvas.texts()) texts.push_back(t.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"200", "400", "600", "800", "1000", "  Hz"}));
    // Compares the whole record byte by byte with the copy taken before the call, so a field
    // changed and not restored would be noticed.
    EXPECT_EQ(std::memcmp(&before, &k, sizeof k), 0);
    // Framed curves get the inner five grid lines only.
    const QImage& img = canvas.image();
    // Column 22 is the first inner grid line and has many black dots. Column 2, the left border,
    // has just the starts of the five horizontal rows.
    EXPECT_GT(test::countInColumn(img, 2 + 20, 12, 78, test::kBlackPx), 10);
    EXPECT_EQ(test::countInColumn(img, 2, 12, 78, test::kBlackPx), 5);  // where the five rows start
}

TEST(PrinterGrid, CorrelationLabelsDelayAndLeakPosition) {
    Canvas canvas(200, 140, Qt::white);
    TKurvenStruct k = makeCurve(0, 124, 10, 80, 1, 2);
    k.ucrahm = 0;
    k.uclisy = 1;
    k.iendadr = 100;
    TParameterStruct pa{};
    pa.fzeitinc = 0.001f;
    pa.uiberechsegd4 = 50;
    pa.flaenge[0][0][0] = 150.0f;
    pa.fvschall[0][0][0] = 1000.0f;
    TErgebnisStruct er{};
    std::vector<float> data(101, 0.5f);
    raster(canvas.dc(), 1, k, pa, er, data, gui::TextSource{});
    const auto& t = canvas.texts();
    // Without a frame the outer lines are labelled too: six steps give seven lines, each with a
    // delay and a leak position, and the two units come last.
    ASSERT_EQ(t.size(), 7u * 2 + 2);
    EXPECT_EQ(t[t.size() - 2].text, "  ms");
    EXPECT_EQ(t[t.size() - 1].text, " m ");
    // Delays below the curve, leak positions a line lower.
    EXPECT_EQ(t[0].y, k.iyb + 2);
    EXPECT_GT(t[1].y, t[0].y);
    // The computation of leak positions must leave the length in pa and the distances in er as
    // they were.
    EXPECT_FLOAT_EQ(+pa.flaenge[0][0][0], 150.0f);
    EXPECT_EQ(+er.fd1h[0][0], 0.0f);
}

// The page columns follow from fdpmx: 141 fits 12 × 11.8 = 141.6 cut to a whole number, and 2242
// is 190 × 11.8. The plot starts at row iraster and ends at (2000 - 120 - 1) / 2 = 939 in integer
// division.
TEST(PrinterCopy, TakesThePageColumnsAndRows) {
    TKurvenStruct screen = makeCurve(10, 110, 10, 70);
    screen.icurs = 123;
    TachsenStruct page{};
    page.fdpmx = 11.8f;
    page.iraster = 120;
    page.iy1 = 2000;
    TKurvenStruct paper{};
    kuku(screen, paper, page);
    EXPECT_EQ(+paper.ixl, 141);
    EXPECT_EQ(+paper.ixr, 2242);
    EXPECT_EQ(+paper.iyt, 120);
    EXPECT_EQ(+paper.iyb, (2000 - 120 - 1) / 2);
    // The paper record started at zero, so 123 proves that fields outside the geometry are copied
    // from the screen record.
    EXPECT_EQ(+paper.icurs, 123);
}

}  // namespace
}  // namespace lc
