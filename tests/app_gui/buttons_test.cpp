// SPDX-License-Identifier: GPL-3.0-or-later
// The ten buttons: zoom limits, the noise curve sizes and the gain steps.
#include <gtest/gtest.h>

#include <QPushButton>

#include "acq/board_models.h"
#include "run_window.h"
#include "view/gui/level_bars.h"

namespace lc {
namespace {


using Measured = test::MeasuredWindow;

TEST(Buttons, ZoomStopsAtItsLimitsAndComesBackToTheWholeRange) {
    Measured w;
    struct Axis {
        const char* name;
        int plus, minus;
        // Points to the live curve inside the window's state, so the values read after a press are
        // the current ones.
        TKurvenStruct* curve;
        // The last address of the unzoomed curve, which zooming out has to restore.
        int32_t length;
    };
    // The time buttons act on the correlation and the TOP curve alike, so the same pair of ids is
    // checked on both; the frequency buttons are checked on the coherence curve.
    const Axis axes[] = {
        {"time", ID_ZEITZOOMPLUS, ID_ZEITZOOMMINUS, &w.st().KkkfS, int32_t(w.pa().uiberechsegd2)},
        {"time, TOP", ID_ZEITZOOMPLUS, ID_ZEITZOOMMINUS, &w.st().KtopS, int32_t(w.pa().uiberechsegd2)},
        {"frequency", ID_FREQUENZZOOMPLUS, ID_FREQUENZZOOMMINUS, &w.st().KkohaeS, int32_t(w.pa().uiberechd2)},
    };
    for (const Axis& a : axes) {
        SCOPED_TRACE(a.name);
        const TKurvenStruct whole = *a.curve;
        // Far more presses than there are steps: the zoom must stop at 8 with a compression of 1
        // and not run on.
        w.press(a.plus, 40);
        EXPECT_EQ(+a.curve->istauch, 1);
        EXPECT_EQ(+a.curve->izoom, 8);
        // The cursor has to stay within the visible part, however narrow that has become.
        EXPECT_GE(+a.curve->icurs, +a.curve->ianfadr);
        EXPECT_LE(+a.curve->icurs, +a.curve->iendadr);
        w.press(a.minus, 40);
        EXPECT_EQ(+a.curve->izoom, 1);
        EXPECT_EQ(+a.curve->ianfadr, 0);
        EXPECT_EQ(+a.curve->iendadr, a.length);
        // Compared with the value from before the zoom, not with a constant, because the
        // compression at full range belongs to the curve.
        EXPECT_EQ(+a.curve->istauch, +whole.istauch);
    }
    // The correlation window is kept in the parameters.
    w.press(ID_ZEITZOOMPLUS, 2);
    // The parameters hold their own copy of the window, which must follow every zoom step.
    EXPECT_EQ(+w.pa().istauchkkf, +w.st().KkkfS.istauch);
    EXPECT_EQ(+w.pa().ianfangkkf, +w.st().KkkfS.ianfadr);
}

TEST(Buttons, NoiseCurveSizes) {
    Measured w;
    const TachsenStruct& ta = w.ta();
    const int m = ta.iy1 / 2;
    // The layout expected after a press, with the top and bottom rows of both noise curves.
    struct Step {
        int id;
        uint8_t after;
        int yellowTop, yellowBottom, greenTop, greenBottom;
    };
    const int smallTop = ta.iy2 + 1, smallBottom = ta.iy4 - 1;
    // Every row starts from the layout the row before left: 0, 1, 3, 2, 0, 2, 3, 1, 0. This takes
    // both buttons through all four layouts once, so the rows cannot be reordered. Layout 0 has
    // both curves small, 1 yellow large, 2 green large, and 3 both large, with yellow above green.
    const Step steps[] = {
        {ID_GELBPLUS, 1, 0, m, smallTop, smallBottom},  {ID_GRUENPLUS, 3, 0, m, m, ta.iy1},
        {ID_GELBPLUS, 2, smallTop, smallBottom, 0, m},  {ID_GRUENPLUS, 0, smallTop, smallBottom, smallTop, smallBottom},
        {ID_GRUENPLUS, 2, smallTop, smallBottom, 0, m}, {ID_GELBPLUS, 3, 0, m, m, ta.iy1},
        {ID_GRUENPLUS, 1, 0, m, smallTop, smallBottom}, {ID_GELBPLUS, 0, smallTop, smallBottom, smallTop, smallBottom},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.after));
        w.press(s.id);
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kNoiseLayout], s.after);
        const TKurvenStruct& y = w.st().KgelbS;
        const TKurvenStruct& g = w.st().KgruenS;
        EXPECT_EQ(+y.iyt, s.yellowTop);
        EXPECT_EQ(+y.iyb, s.yellowBottom);
        EXPECT_EQ(+g.iyt, s.greenTop);
        EXPECT_EQ(+g.iyb, s.greenBottom);
        EXPECT_EQ(+y.ixl, +ta.iraster);
        // In the small strip the green curve ends one pixel earlier than in a large area.
        EXPECT_EQ(+g.ixr, s.greenTop == smallTop ? +ta.ixpix - +ta.iraster - 1 : +ta.ixpix - +ta.iraster);
        for (const TKurvenStruct* k : {&y, &g}) {
            EXPECT_EQ(+k->iendadr, +k->ixend - +k->ixanf);
            // The factor turns sample values into pixels: 2048 becomes iynul - 2, so a full-scale
            // sample stays two pixels short of the edge.
            EXPECT_FLOAT_EQ(+k->fnormfak, float(+k->iynul - 2) / 2048.0f);
            EXPECT_GE(+k->izoom, 1);
        }
    }
    // Hidden noise curves stay hidden.
    w.pa().ucsteuer[steuer::kNoiseLayout] = 4;
    // Layout 4 lies outside the cycle tested above, and neither button may bring it back in.
    w.press(ID_GELBPLUS);
    w.press(ID_GRUENPLUS);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kNoiseLayout], 4);
}

TEST(Buttons, GainStepsOfTheSwitchesAndTheStepNumbers) {
    struct Case {
        const char* name;
        int id;
        // With 3 each channel has two switch values; with 2 it has a single step number instead,
        // and b is unused.
        uint8_t board;  // ucsteuer[steuer::kBoardStatus]
        uint8_t a, b;   // switch values, or the step number in a
        uint8_t wantA, wantB;
    };
    // The switch values agree with a factor of about 1.41 per step, cut to a whole number: 8
    // becomes 11, 4 becomes 5, and 128 becomes 90. The edges differ: 1 goes up to 2, not back to
    // 1, 200 stops at 255, and nothing falls below 1. Step numbers move by one between 0 and 5.
    const Case cases[] = {
        {"yellow + from 1/1", ID_VERSTGELBPLUS, 3, 1, 1, 2, 2},
        {"yellow + capped", ID_VERSTGELBPLUS, 3, 200, 16, 255, 22},
        {"yellow - stays at 1", ID_VERSTGELBMINUS, 3, 1, 2, 1, 1},
        {"green + ", ID_VERSTGRUENPLUS, 3, 8, 4, 11, 5},
        {"green - ", ID_VERSTGRUENMINUS, 3, 128, 64, 90, 45},
        {"yellow step up", ID_VERSTGELBPLUS, 2, 2, 0, 3, 0},
        {"yellow step at 5", ID_VERSTGELBPLUS, 2, 5, 0, 5, 0},
        {"green step at 0", ID_VERSTGRUENMINUS, 2, 0, 0, 0, 0},
        {"green step down", ID_VERSTGRUENMINUS, 2, 4, 0, 3, 0},
    };
    Measured w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParameterStruct& pa = w.pa();
        const bool yellow = c.id == ID_VERSTGELBPLUS || c.id == ID_VERSTGELBMINUS;
        pa.ucsteuer[steuer::kBoardStatus] = c.board;
        pa.ucsteuer[steuer::kGainMode] = 0;
        // Known start values in both channels, so that a press reaching the wrong channel is
        // noticed: its switches must still be 4, or its step number 1.
        pa.ucverge1 = pa.ucverge2 = pa.ucvergr1 = pa.ucvergr2 = 4;
        pa.ucverstzahl1 = pa.ucverstzahl2 = 1;
        if (c.board == 3) {
            (yellow ? pa.ucverge1 : pa.ucvergr1) = c.a;
            (yellow ? pa.ucverge2 : pa.ucvergr2) = c.b;
        } else {
            (yellow ? pa.ucverstzahl1 : pa.ucverstzahl2) = c.a;
        }
        w.press(c.id);
        EXPECT_EQ(+pa.ucsteuer[steuer::kGainMode], 2);  // the hand setting holds until the next Start
        if (c.board == 3) {
            EXPECT_EQ(yellow ? +pa.ucverge1 : +pa.ucvergr1, c.wantA);
            EXPECT_EQ(yellow ? +pa.ucverge2 : +pa.ucvergr2, c.wantB);
            // The other channel is left alone.
            EXPECT_EQ(yellow ? +pa.ucvergr1 : +pa.ucverge1, 4);
        } else {
            EXPECT_EQ(yellow ? +pa.ucverstzahl1 : +pa.ucverstzahl2, c.wantA);
            EXPECT_EQ(yellow ? +pa.ucverstzahl2 : +pa.ucverstzahl1, 1);
        }
        // The total gain must fit the switch values after the press, whichever kind of board is
        // set: 4 and 4 give 4 * 40.6324 * 4, about 650.1.
        EXPECT_FLOAT_EQ(+pa.fverstgelb, float(+pa.ucverge1 * 40.6324 * +pa.ucverge2));
        EXPECT_FLOAT_EQ(+pa.fverstgruen, float(+pa.ucvergr1 * 40.6324 * +pa.ucvergr2));
    }
    // Manual gain stays manual; the next Start ends the hand setting.
    w.pa().ucsteuer[steuer::kGainMode] = 1;
    w.press(ID_VERSTGELBPLUS);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kGainMode], 1);
    // The board status is changed before the Start, which then has to turn mode 2 back into 0.
    w.pa().ucsteuer[steuer::kBoardStatus] = 0;
    w.pa().ucsteuer[steuer::kGainMode] = 2;
    w.start();
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kGainMode], 0);
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

TEST(Gain, TimerTicksSetTheGainsAndShowTheLevels) {
    test::RunWindow w(test::RunWindow::readyBoard);
    // Without a ready board the ticks below would prove nothing, so the test stops here.
    ASSERT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    w.paint();
    // Looks for the upper end of the bar in the middle column: black just below the expected row
    // and not black two rows above it. The lower sample is kept inside the bar for a level near
    // zero, and the upper one is skipped when it would lie above the bar. The mask drops the alpha
    // byte.
    auto barTopShown = [&](const TPegelStruct& bar, float power) {
        const int top = pegelhoehe(bar, power), x = (bar.ixl + bar.ixr) / 2;
        const QImage& img = w.window().image();
        return (img.pixel(x, std::min(top + 1, bar.iyb - 1)) & 0xffffff) == test::kBlackPx &&
               (top - 2 < bar.iyt || (img.pixel(x, top - 2) & 0xffffff) != test::kBlackPx);
    };
    struct Case {
        const char* name;
        int button;  // 0: none
        uint8_t mode;
    };
    const Case cases[] = {{"automatic", 0, 0}, {"stepped by hand", ID_VERSTGELBMINUS, 2}, {"manual", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 2 is not written directly: the mode is set to 0 and the click on the gain button
        // has to turn it into 2.
        w.pa().ucsteuer[steuer::kGainMode] = c.mode == 2 ? 0 : c.mode;
        if (c.button) w.window().button(c.button)->click();
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kGainMode], c.mode);
        // Calls the timer handler directly, so the test gets exactly one tick per case and need
        // not wait.
        w.window().EvTimer();
        // Both level states are known after the tick.
        for (int b : {4, 5}) {
            EXPECT_GE(+w.pa().ucsteuer[b], 1) << b;
            EXPECT_LE(+w.pa().ucsteuer[b], 4) << b;
        }
        EXPECT_GE(+w.pa().fverstgelb, 650.0f);
        // The margin is needed at the top end: both switches at 255 give 255 * 40.6324 * 255,
        // about 2642122, which is above 2621440 but within one percent of it.
        EXPECT_LE(+w.pa().fverstgelb, 2621440.0f * 1.01f);
        EXPECT_TRUE(barTopShown(w.st().PgelbS, w.pa().fleistgelbvor));
        EXPECT_TRUE(barTopShown(w.st().PgruenS, w.pa().fleistgruenvor));
    }
}

}  // namespace
}  // namespace lc
