// SPDX-License-Identifier: GPL-3.0-or-later
// The level bars of the two channels and the run-progress bar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/gui_test_support.h"
#include "view/colors.h"
#include "view/gui/level_bars.h"

namespace lc {
namespace {

using test::Canvas;

// Checks the vertical level bars and the horizontal progress bar by drawing them on a small canvas
// and reading pixels back. levelBar supplies the geometry and scale for the level tests, and
// barTop finds where the filled part begins. The progress test fills the same kind of record
// differently: there the two scale fields hold the planned and the finished passes. Right and
// lower edges are exclusive, so the pixel at iyb keeps the canvas background.
TPegelStruct levelBar() {
    TPegelStruct p;
    p.ixl = 10;
    p.ixr = 20;
    p.iyt = 10;
    p.iyb = 130;
    p.fnormfak = -2.0f;  // 120 pixels for 60 dB, 0 dB at the top
    p.fnormadd = 10.0f;
    p.brpe = Brushschwarz;
    p.brhi = Brushhegelb;
    p.brgr = Brushrot;
    return p;
}

// First row of the bar (from the top) drawn in the bar colour; iyb when none.
int barTop(Canvas& c, const TPegelStruct& p) {
    // Column 15 lies in the middle of the bar, clear of its sides at 10 and 20.
    for (int y = p.iyt; y < p.iyb; ++y)
        if (c.at(15, y) == test::kBlackPx) return y;
    return p.iyb;
}

// The top row is fnormadd + fnormfak × dB. A power of 1/1024 is about -30.1 dB, so 10 + 60.2 gives
// row 70. A power of 1000 is +30 dB and would give row -50, which is held at 10. Zero, negative
// and NaN powers have no usable logarithm and must leave the bar empty.
TEST(LevelBar, PowerOnASixtyDecibelScale) {
    struct Case {
        const char* name;
        float power;
        int top;
    };
    const Case cases[] = {
        {"0 dB fills the bar", 1.0f, 10},
        {"-30 dB fills half", 1.0f / 1024.0f, 70},
        {"above 0 dB stays inside", 1.0e3f, 10},
        {"silence is empty", 0.0f, 130},
        {"a negative power is empty", -5.0f, 130},
        {"not a number is empty", std::numeric_limits<float>::quiet_NaN(), 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(40, 150);
        const TPegelStruct p = levelBar();
        pegel(canvas.dc(), p, c.power, c.power, c.power);
        EXPECT_EQ(barTop(canvas, p), c.top);
        // An empty bar has no black row at its foot, so the check is left out for it.
        if (c.top < p.iyb) {
            EXPECT_EQ(canvas.at(15, p.iyb - 1), test::kBlackPx);
        }
        // A full bar has no background row above it inside the rectangle.
        if (c.top > p.iyt) {
            EXPECT_EQ(canvas.at(15, c.top - 1), test::kLightYellowPx);
        }
        EXPECT_EQ(canvas.at(15, p.iyb), QRgb(0xff00ff));
    }
}

// A mark is three rows high. The upper limit of 0.01 is -20 dB, row 50, and its mark ends just
// above in rows 47 to 49. The lower limit of 0.0001 is -40 dB, row 90, and its mark starts there.
// Limits off the scale are pushed inside, to rows 10 to 12 and 127 to 129.
TEST(LevelBar, ThresholdMarksOnlyWithLimitsShownAndKeptInside) {
    struct Case {
        const char* name;
        float high, low;
        int highTop, lowTop;
    };
    const Case cases[] = {
        {"inside the bar", 1.0e-2f, 1.0e-4f, 47, 90},
        {"beyond both ends", 10.0f, 1.0e-12f, 10, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(40, 150);
        TPegelStruct p = levelBar();
        p.ucgrenz = 1;
        // A power of 1e-6 is -60 dB, the foot of the scale, so no black bar lies around the marks.
        pegel(canvas.dc(), p, 1.0e-6f, c.high, c.low);
        for (int top : {c.highTop, c.lowTop}) {
            EXPECT_EQ(test::countInColumn(canvas.image(), 15, top, top + 3, test::kRedPx), 3) << top;
            // Looks at the row above the mark to prove it is no higher than three rows. A mark at
            // the upper edge has no such row in the bar, so the row below it, 13, is read instead.
            EXPECT_NE(canvas.at(15, top - 1 < p.iyt ? p.iyt + 3 : top - 1), test::kRedPx);
        }
    }
    Canvas without(40, 150);
    // The same limits without ucgrenz set must leave no red pixel.
    pegel(without.dc(), levelBar(), 1.0e-6f, 1.0e-2f, 1.0e-4f);
    EXPECT_EQ(test::countInColumn(without.image(), 15, 0, 150, test::kRedPx), 0);
}

// The inner bar ends at 10 + 100 × done / planned: 8 of 16 passes give column 60. 40 of 16 is held
// at the right edge, and a plan of 0 must give an empty bar, not a division by zero.
TEST(ProgressBar, InnerBarShowsThePassesDone) {
    struct Case {
        const char* name;
        float planned, done;
        int innerEnd;  // first column after the inner bar; 10 for none
    };
    const Case cases[] = {
        {"nothing done draws the frame only", 16, 0, 10},
        {"half done", 16, 8, 60},
        {"all done spans the width", 16, 16, 110},
        {"more than planned stays inside", 16, 40, 110},
        {"no plan yet", 0, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(130, 40);
        TPegelStruct p;
        p.ixl = 10;
        p.ixr = 110;
        p.iyt = 5;
        p.iyb = 25;
        p.brpe = Brushschwarz;
        p.brhi = Brushtuerkis;
        p.fnormfak = c.planned;
        p.fnormadd = c.done;
        pegelmess(canvas.dc(), p);
        const QImage& img = canvas.image();
        const int black = test::countInRow(img, 15, 11, 109, test::kBlackPx);
        // Row 15 is counted from column 11 to 108, between the frame columns 10 and 109. An end at
        // 60 gives 49 black pixels, an end at 110 gives 98, and an end at 10 would give -1, which
        // max raises to 0.
        EXPECT_EQ(black, std::max(0, std::min(c.innerEnd, 109) - 11)) << "inner bar";
        EXPECT_EQ(canvas.at(10, 15), test::kBlackPx);  // frame
        EXPECT_EQ(canvas.at(109, 15), test::kBlackPx);
        // The background shows right behind the inner bar; a full bar has no room left for it.
        if (c.innerEnd < 109) {
            EXPECT_EQ(canvas.at(c.innerEnd + 1, 15), test::kTurquoisePx);
        }
    }
}

}  // namespace
}  // namespace lc
