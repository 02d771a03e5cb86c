// SPDX-License-Identifier: GPL-3.0-or-later
// Cursors over the curves and the editing of the excluded-band table.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/gui_test_support.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/gui/cursors.h"
#include "view/gui/ui_text.h"

namespace lc {
namespace {

using test::Canvas;

// Checks how clicks edit the table of excluded bands and where the cursors and their labels land
// on a curve. The band cases feed column clicks to auseinblend and compare its return codes and
// the table afterwards. The cursor tests draw on an off-screen canvas with a record from
// plotRecord, then look at the recorded texts and count red pixels in single columns. Screen
// columns are found as ixl + ixanf plus the column within the curve.
struct Click {
    int32_t index;
    int result;
};

// One table state, the clicks made on it and the state expected afterwards. The first number of
// before and after is the count of bands, followed by a pair of limits for each; an open limit
// waits behind the last pair.
struct BandCase {
    const char* name;
    std::vector<int32_t> before;  // ifreq[0..]
    // True when a first click has already left one limit waiting for its partner.
    bool pending;
    std::vector<Click> clicks;
    std::vector<int32_t> after;
    bool pendingAfter;
};

// The return code is 0 when a limit was opened, 1 when a band was closed or deleted and 6 when the
// click was refused. Nine bands are the maximum: with nine, a click at 100 is refused, while one
// at 4 deletes the pair 3, 4 and moves the later pairs forward.
TEST(ExcludedBands, RightClicksOpenCloseAndDeleteBands) {
    const BandCase cases[] = {
        {"two clicks make a band", {0}, false, {{10, 0}, {20, 1}}, {1, 10, 20}, false},
        {"clicks in descending order give the lower limit first", {0}, false, {{20, 0}, {10, 1}}, {1, 10, 20}, false},
        {"a click inside a band deletes it", {2, 10, 20, 30, 40}, false, {{15, 1}}, {1, 30, 40}, false},
        {"a click on a band edge deletes it", {1, 10, 20}, false, {{20, 1}}, {0}, false},
        {"while pending a click inside a band closes the new band",
         {1, 10, 20, 50},
         true,
         {{15, 1}},
         {2, 10, 20, 15, 50},
         false},
        {"a full table refuses a new band",
         {9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         false,
         {{100, 6}},
         {9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         false},
        {"a full table still deletes",
         {9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         false,
         {{4, 1}},
         {8, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         false},
        {"a damaged count changes nothing", {12}, false, {{5, 6}}, {12}, false},
        {"a negative count changes nothing", {-3}, false, {{5, 6}}, {-3}, false},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        TKurvenStruct k{};
        for (size_t i = 0; i < c.before.size(); ++i) k.ifreq[i] = c.before[i];
        // Bit 2 of uclire marks a pending limit. With {1, 10, 20, 50} and this bit set, a click at
        // 15 closes the band 15 to 50 although 15 lies inside 10 to 20; without the bit it would
        // delete that band.
        k.uclire = c.pending ? 2 : 0;
        for (const Click& click : c.clicks) EXPECT_EQ(auseinblend(click.index, k), click.result);
        std::vector<int32_t> after;
        // Reads back just as many values as the case lists, so leftovers behind a shortened table
        // are not compared.
        for (size_t i = 0; i < c.after.size(); ++i) after.push_back(int32_t{k.ifreq[i]});
        EXPECT_EQ(after, c.after);
        // Tests the single bit, as uclire holds other display flags too.
        EXPECT_EQ((k.uclire & 2) != 0, c.pendingAfter);
    }
}

TKurvenStruct plotRecord() {
    TKurvenStruct k{};
    k.ixl = 10;
    k.ixr = 290;
    k.iyt = 10;
    k.iyb = 110;
    // Derives the drawing area, such as ixanf and ixend, from the rectangle, so the four edges
    // have to be set before.
    kustruct(1, 2, k);
    return k;
}

// Rightmost column of the image that has a pixel of colour c in rows y0..y1.
int rightmost(const QImage& img, int y0, int y1, QRgb c) {
    // Scans from the right, so the first hit is the answer. The mask drops the alpha byte before
    // comparing, and -1 means that the colour does not occur.
    for (int x = img.width() - 1; x >= 0; --x)
        for (int y = y0; y < y1; ++y)
            if ((img.pixel(x, y) & 0xffffff) == c) return x;
    return -1;
}

TEST(TimeCursor, ColumnBeyondTheCurveIsClamped) {
    const gui::TextSource builtIn;
    Canvas canvas(320, 130, Qt::white);
    TKurvenStruct k = plotRecord();
    cursordarst(canvas.dc(), builtIn, Pen1Solrot, 10000, 0.0f, k);
    EXPECT_EQ(canvas.texts()[0].text, " 0  ms");
    // The last column of the curve in screen coordinates; ixanf cancels out, leaving ixl + ixend.
    const int last = k.ixl + k.ixanf + (k.ixend - k.ixanf);
    // The line must be red without a gap from row 12 up to row 79, 68 rows. The lowest 30 rows are
    // left out because the label is drawn there.
    EXPECT_EQ(test::countInColumn(canvas.image(), last, k.iyt + 2, k.iyb - 30, test::kRedPx),
              (k.iyb - 30) - (k.iyt + 2));
    EXPECT_EQ(test::countInColumn(canvas.image(), last + 1, k.iyt + 2, k.iyb - 30, test::kRedPx), 0);
}

TEST(TimeCursor, LineAndDelayLabelStayInsideThePlot) {
    const gui::TextSource builtIn;
    Canvas canvas(320, 130, Qt::white);
    TKurvenStruct k = plotRecord();
    const int column = (k.ixend - k.ixanf) - 20;  // near the right edge: the label would stick out
    // The delay is given in seconds and shown in milliseconds with three significant digits:
    // 0.01234 becomes 12.3.
    cursordarst(canvas.dc(), builtIn, Pen1Solrot, column, 0.01234f, k);
    ASSERT_EQ(canvas.texts().size(), 1u);
    EXPECT_EQ(canvas.texts()[0].text, " 12.3  ms");
    const QImage& img = canvas.image();
    // The label box is moved left so that it ends 6 pixels before the right edge.
    const int x = k.ixl + k.ixanf + column;
    EXPECT_EQ(test::countInColumn(img, x, k.iyt + 2, k.iyb - 30, test::kRedPx), (k.iyb - 30) - (k.iyt + 2));
    // Measures the label on a separate canvas, so the one under test keeps its pixels and its list
    // of texts.
    const QSize ext = Canvas(1, 1).dc().textExtent(canvas.texts()[0].text);
    // The red box reaches 290 - 6 + 2 = 286. The search covers the label rows at the bottom, and
    // the cursor line stands further left.
    EXPECT_EQ(rightmost(img, k.iyb - ext.height() - 4, k.iyb, test::kRedPx), k.ixr - 6 + 2);
    EXPECT_EQ(canvas.texts()[0].x, k.ixr - 6 - ext.width() + 1);
}

TEST(BandCursors, RightLabelMovesDownWhenTheCursorsAreClose) {
    const gui::TextSource builtIn;
    for (const int gap : {200, 5}) {
        SCOPED_TRACE(gap);
        Canvas canvas(320, 130, Qt::white);
        TKurvenStruct k = plotRecord();
        // With 0 the band display is on and both cursors are drawn; the next test sets 1 and gets
        // the left one alone.
        k.uclire = 0;
        cursor2darst(canvas.dc(), builtIn, Pen1Solrot, 20, 100.0f, 20 + gap, 2500.0f, k);
        ASSERT_EQ(canvas.texts().size(), 2u);
        EXPECT_EQ(canvas.texts()[0].text, " 100  Hz");
        EXPECT_EQ(canvas.texts()[1].text, " 2500  Hz");
        const int h = Canvas(1, 1).dc().textExtent(" ").height();
        // With a gap of 200 both labels fit side by side at row 13. With a gap of 5 they would
        // overlap, so the right one moves down by one text height plus a pixel.
        EXPECT_EQ(canvas.texts()[1].y, gap == 5 ? k.iyt + 3 + h + 1 : k.iyt + 3);
    }
}

TEST(BandCursors, OnlyTheLeftCursorWithoutBandDisplay) {
    const gui::TextSource builtIn;
    Canvas canvas(320, 130, Qt::white);
    TKurvenStruct k = plotRecord();
    k.uclire = 1;
    cursor2darst(canvas.dc(), builtIn, Pen1Solrot, 20, 100.0f, 200, 2500.0f, k);
    EXPECT_EQ(canvas.texts().size(), 1u);
    const QImage& img = canvas.image();
    EXPECT_EQ(test::countInColumn(img, k.ixl + k.ixanf + 200, k.iyt + 40, k.iyb - 2, test::kRedPx), 0);
    // The range covers the 58 rows from 50 to 107, below the label at the top, so more than 50 red
    // ones mean a drawn line.
    EXPECT_GT(test::countInColumn(img, k.ixl + k.ixanf + 20, k.iyt + 40, k.iyb - 2, test::kRedPx), 50);
}

TEST(ResultCursors, ThreeNumberedCursorsAtTheAnalysisColumns) {
    Canvas canvas(320, 130, Qt::white);
    TKurvenStruct k = plotRecord();
    float opt[30] = {};
    // Elements 24 to 26 carry the three columns. The labels are drawn in the order 3, 2, 1, which
    // the comparison below fixes.
    opt[24] = 30;
    opt[25] = 120;
    opt[26] = 99999;  // beyond the curve: clamped to its last column
    cursor3darst(canvas.dc(), Pen1Solrot, k, opt);
    std::vector<std::string> numbers;
    for (const auto& t : canvas.texts()) numbers.push_back(t.text);
    EXPECT_EQ(numbers, (std::vector<std::string>{"3", "2", "1"}));
    const QImage& img = canvas.image();
    // The third column is the clamped one: 99999 must appear at the last column of the curve.
    for (int c : {30, 120, k.ixend - k.ixanf})
        EXPECT_GT(test::countInColumn(img, k.ixl + k.ixanf + c, k.iyt + 2, k.iyb - 30, test::kRedPx), 50) << c;
}

}  // namespace
}  // namespace lc
