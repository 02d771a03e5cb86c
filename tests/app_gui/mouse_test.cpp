// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse on a measurement made in the window: cursor moves, band
// selection and exclusion, the pipe row, and the clicks that are refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "view/cursor_columns.h"
#include "dsp/leak_position.h"
#include "records/text_ids.h"
#include "run_window.h"
#include "view/format.h"

namespace lc {
namespace {


using Measured = test::MeasuredWindow;

// Each case makes its own measured window, so a cursor or curve choice left by one case can't help
// the next to pass. The expected position is worked out separately with leakposition from the
// cursor index found after the click.
TEST(Mouse, CursorOnAnotherPeakRecomputesTheLeakPosition) {
    struct Case {
        const char* name;
        bool top;
        double at;  // part of the curve's width
    };
    const Case cases[] = {{"correlation, left", false, 0.25},
                          {"correlation, right", false, 0.8},
                          {"TOP, left", true, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Measured w;
        TKurvenStruct& curve = c.top ? w.st().KtopS : w.st().KkkfS;
        // A share of the curve's width instead of a fixed column: with a span of 400 columns, 0.25
        // clicks column 100 and 0.8 column 320.
        const int column = int((curve.ixend - curve.ixanf) * c.at);
        const int32_t peak = w.st().ergebnisStruct.ikkfdelth[w.k()][w.v()];
        // A copy, not a reference: it keeps the state of the curve that is not clicked for the
        // comparison after the click.
        const TKurvenStruct other = c.top ? w.st().KkkfS : w.st().KtopS;
        std::vector<gui::DrawnText> texts;
        w.window().setTextLog(&texts);
        w.click(w.x(curve, column), w.y(curve));
        // Ends the log right after the click, so that texts holds what the click drew, and the
        // window keeps no pointer to a vector that is destroyed before it.
        w.window().setTextLog(nullptr);
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kResultCurve], c.top ? 1 : 0);
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kResultAtCursor], 1);
        EXPECT_NE(+curve.icurs, peak);
        EXPECT_EQ(+w.pa().icurskkf, +curve.icurs);
        // uiberechsegd4 is the index of delay zero. The cast keeps the difference signed: index
        // 1000 with 1024 as zero and a step of 0.001 s gives -0.024 s, where an unsigned
        // difference would wrap to a huge number.
        const float delay = float(curve.icurs - int32_t(w.pa().uiberechsegd4)) * w.pa().fzeitinc;
        const LeakPosition expected = leakposition(w.pa(), delay);
        EXPECT_NEAR(+w.st().ergebnisStruct.fd1c[w.k()][w.v()], expected.fd1, 1e-3);
        EXPECT_NEAR(+w.st().ergebnisStruct.fd2c[w.k()][w.v()], expected.fd2, 1e-3);
        // The other curve's cursor stays where it was.
        EXPECT_EQ(+(c.top ? w.st().KkkfS : w.st().KtopS).icurs, +other.icurs);
        // The click draws the cursor's delay and the distance at the cursor.
        auto drawn = [&](const std::string& text) {
            return std::any_of(texts.begin(), texts.end(), [&](const gui::DrawnText& t) { return t.text == text; });
        };
        // The distance at the cursor, with the position's total ± after it
        // where the curve gives one there (the budget is tested on its own).
        const std::string distance = " " + zahltoasc(2, w.st().ergebnisStruct.fd1c[w.k()][w.v()]) + " m ";
        // rfind with position 0 can match at the start alone, so the second half is a prefix test
        // and the figure after the ± stays open.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const gui::DrawnText& t) {
            return t.text == distance || t.text.rfind(distance + "\u00b1 ", 0) == 0;
        })) << distance;
        const std::string label = " " + zahltoasc(1, delay * 1000.0f) + "  ms";
        EXPECT_TRUE(drawn(label)) << label;
    }
}

// The log is set for one move at a time, so a help text drawn for an earlier button can't satisfy
// the check for a later one.
TEST(Mouse, HoverHelpOfTheNoiseCurveButtons) {
    Measured w;
    w.paint();
    const std::pair<int, int32_t> buttons[] = {{ID_GELBPLUS, text::kStatusZoom1},
                                               {ID_VERSTGELBPLUS, text::kStatusManualGain1},
                                               {ID_GRUENPLUS, text::kStatusZoom2},
                                               {ID_VERSTGRUENMINUS, text::kStatusManualGain2}};
    for (const auto& [id, textId] : buttons) {
        SCOPED_TRACE(id);
        QPushButton* b = w.window().button(id);
        ASSERT_TRUE(b->isVisibleTo(&w.window()));
        std::vector<gui::DrawnText> texts;
        w.window().setTextLog(&texts);
        // The move arrives at the button, as it does under the mouse.
        const QPointF inside(b->width() / 2.0, b->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, inside, b->mapToGlobal(inside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the move before it returns, so the log can be taken away on the next
        // line.
        QCoreApplication::sendEvent(b, &move);
        w.window().setTextLog(nullptr);
        const std::string help = gui::TextSource{}.line(textId);
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const gui::DrawnText& t) { return t.text == help; }))
            << help;
    }
}

// One control byte at a time is set to a refusing value, then a left click goes to the correlation
// and another to the coherence curve. Neither may move a cursor, mark a first band edge or switch
// the result to the cursor.
TEST(Mouse, ClicksRefusedDuringARunAndWithLargeNoiseCurves) {
    struct Case {
        uint8_t byte, value;
    };
    const Case cases[] = {{1, 1}, {1, 2}, {28, 1}, {28, 2}, {28, 3}};
    Measured w;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte) * 10 + c.value);
        // All cases share one window. Without putting the byte back, an earlier case's value would
        // go on refusing clicks and hide a later value that refuses nothing.
        const uint8_t saved = w.pa().ucsteuer[c.byte];
        w.pa().ucsteuer[c.byte] = c.value;
        const TKurvenStruct before = w.st().KkkfS;
        w.click(w.x(before, 10), w.y(before));
        const TKurvenStruct koh = w.st().KkohaeS;
        w.click(w.x(koh, 10), w.y(koh));
        EXPECT_EQ(+w.st().KkkfS.icurs, +before.icurs);
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kResultAtCursor], 0);
        EXPECT_EQ(+w.st().KkohaeS.uclire, +koh.uclire);
        w.pa().ucsteuer[c.byte] = saved;
    }
    // The status line does not follow the mouse over a large noise curve.
    w.pa().ucsteuer[steuer::kNoiseLayout] = 1;
    // 7 is a marker that the move to 300 would overwrite. The same move is repeated with the
    // layout byte at 0 and must then store 300, which shows that the byte made the difference.
    w.st().uwx = 7;
    w.window().EvMouseMove(300, 300);
    EXPECT_EQ(w.st().uwx, 7u);
    w.pa().ucsteuer[steuer::kNoiseLayout] = 0;
    w.window().EvMouseMove(300, 300);
    EXPECT_EQ(w.st().uwx, 300u);
}

TEST(Mouse, PipeRowOpensThePipeDataOfTheSectionCount) {
    Measured w;
    for (uint8_t sections : {0, 1, 2}) {
        SCOPED_TRACE(int(sections));
        int opened = 0;
        // The handlers just note the id, and opened stays 0 if no command arrives. They refer to
        // this round's opened, so they are set again for each section count.
        for (int id : {CM_ROHR1ABSCHNITT, CM_ROHR2ABSCHNITTE, CM_ROHR3ABSCHNITTE})
            w.window().setCommandHandler(id, [&opened, id] { opened = id; });
        w.pa().ucsteuer[steuer::kSectionCount] = sections;
        w.click(w.ta().ixpix / 3, (w.ta().iy1 + w.ta().iy2) / 2);
        // Relies on the three command ids being consecutive: 2 in the section byte must give
        // CM_ROHR3ABSCHNITTE.
        EXPECT_EQ(opened, CM_ROHR1ABSCHNITT + sections);
    }
}

TEST(Mouse, TwoLeftClicksSetTheBandInEitherOrder) {
    Measured w;
    TKurvenStruct& koh = w.st().KkohaeS;
    const float lowBefore = w.st().ergebnisStruct.fugr[w.k()][w.v()];
    // The higher edge is clicked first, so the window has to sort the two: with a span of 500
    // columns the clicks fall on 300 and then 100. Multiplying before dividing keeps the integer
    // result from collapsing to 0.
    const int first = (koh.ixend - koh.ixanf) * 3 / 5, second = (koh.ixend - koh.ixanf) / 5;
    // The bins the columns stand for, as the cursor conversion gives them.
    auto binOf = [&](int column) {
        // The conversion writes into the curve it is given, so it gets a copy and the real cursors
        // stay untouched before the clicks.
        TKurvenStruct probe = koh;
        probe.icursgr = probe.icursligr = probe.icursregr = column;
        cursorberech(1, probe, w.st().fkohaerenz.data());
        return probe.icursli;
    };
    const int32_t low = binOf(second), high = binOf(first);
    // 9 serves as a marker: it must outlast the first click and be reset to 0 once the second
    // completes the band.
    w.pa().ucsteuer[steuer::kFrequencyPlot] = 9;
    w.click(w.x(koh, first), w.y(koh));
    // Bit 0 of uclire means that a first left edge is waiting; the second click clears it.
    EXPECT_EQ(+koh.uclire & 1, 1);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kFrequencyPlot], 9);  // no band yet
    w.click(w.x(koh, second), w.y(koh));
    EXPECT_EQ(+koh.uclire & 1, 0);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kFrequencyPlot], 0);
    EXPECT_EQ(+w.pa().iculispec, low);
    EXPECT_EQ(+w.pa().icurespec, high);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kResultAtCursor], 0);
    // The correlation was computed again for the new band.
    EXPECT_NE(+w.st().ergebnisStruct.fugr[w.k()][w.v()], lowBefore);
    // The lower limit in hertz is bin times bin width, within one bin: bin 40 at 2.5 Hz gives 100,
    // and 97.5 to 102.5 passes.
    EXPECT_NEAR(+w.st().ergebnisStruct.fugr[w.k()][w.v()], float(low) * +w.pa().ffreqinc, +w.pa().ffreqinc);
}

// Two left clicks, but on different curves, so no band is complete. If the waiting edge were
// shared, the second click would reset the marker 9 and could move icurespec.
TEST(Mouse, EachFrequencyCurveKeepsItsOwnFirstClick) {
    Measured w;
    TKurvenStruct& koh = w.st().KkohaeS;
    TKurvenStruct& cross = w.st().KkreuzS;
    w.pa().ucsteuer[steuer::kFrequencyPlot] = 9;
    const int32_t right = w.pa().icurespec;
    w.click(w.x(koh, 50), w.y(koh));
    w.click(w.x(cross, 80), w.y(cross));
    EXPECT_EQ(+koh.uclire & 1, 1);
    EXPECT_EQ(+cross.uclire & 1, 1);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kFrequencyPlot], 9);
    EXPECT_EQ(+w.pa().icurespec, right);
}

TEST(Mouse, TwoRightClicksExcludeABandAndAThirdRemovesIt) {
    Measured w;
    TKurvenStruct& koh = w.st().KkohaeS;
    const std::vector<float> correlation = w.st().fkor;
    // With a span of 600 columns, a is 200 and b is 300. Clicking b first makes the window order
    // the edges itself.
    const int a = (koh.ixend - koh.ixanf) / 3, b = (koh.ixend - koh.ixanf) / 2;
    w.click(w.x(koh, b), w.y(koh), Qt::RightButton);
    EXPECT_EQ(+w.pa().ifreq[0], 0);
    EXPECT_EQ(+koh.uclire & 2, 2);  // the first edge waits for the second
    w.click(w.x(koh, a), w.y(koh), Qt::RightButton);
    // ifreq[0] counts the excluded bands and the edges follow it in pairs, so the edge check below
    // makes sense only when the count is 1.
    ASSERT_EQ(+w.pa().ifreq[0], 1);
    EXPECT_LT(+w.pa().ifreq[1], +w.pa().ifreq[2]);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kResultAtCursor], 0);
    EXPECT_NE(w.st().fkor, correlation);  // recomputed without the band
    // The midpoint, column 250 in the example above, lies inside the band. A right click there
    // removes it instead of starting a new one.
    w.click(w.x(koh, (a + b) / 2), w.y(koh), Qt::RightButton);
    EXPECT_EQ(+w.pa().ifreq[0], 0);
    // Nothing happens outside the frequency curves, nor after the assistant.
    const TKurvenStruct kkf = w.st().KkkfS;
    // Called directly with a point on the correlation but the coherence curve as argument; 5 is
    // the result for a point outside that curve.
    EXPECT_EQ(w.window().EvRButtonHilf(w.x(kkf, 5), w.y(kkf), koh, w.st().fkohaerenz), 5);
    w.pa().ucsteuer[steuer::kAssistant] = 2;
    w.click(w.x(koh, b), w.y(koh), Qt::RightButton);
    EXPECT_EQ(+koh.uclire & 2, 0);
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

TEST(Mouse, CursorClickAsksForTheVelocityOnlyWhenItIsPlausible) {
    Measured w;
    w.pa().ucsteuer[steuer::kSoundVelocityMode] = 1;
    const int k = w.k();
    TKurvenStruct& kkf = w.st().KkkfS;
    bool plausibleSeen = false, implausibleSeen = false;
    // Clicks across the correlation give velocities on both sides of the limits.
    for (int column = 0; column < kkf.ixend - kkf.ixanf; column += 23) {
        // Emptied before each click, so the size below counts the boxes of this click alone.
        w.shown().clear();
        w.answer(gui::kIdYes);
        w.click(w.x(kkf, column), w.y(kkf));
        const float vb = w.st().ergebnisStruct.fvschallberech[k][w.v()];
        // Both limits are exclusive: 1200 brings up the question, 150 or 2000 does not. Unlike the
        // end of a velocity run, which shows a box with OK for an implausible value, a cursor
        // click then shows nothing.
        const bool plausible = vb > 150.0f && vb < 2000.0f;
        (plausible ? plausibleSeen : implausibleSeen) = true;
        ASSERT_EQ(w.shown().size(), plausible ? 1u : 0u) << vb;
        if (plausible) {
            EXPECT_EQ(w.shown()[0].caption, "Messung der Schallgeschwindigkeit");
            EXPECT_EQ(+w.pa().fvschall[0][0][k], vb);
        }
    }
    // Without these two checks the loop could pass with every velocity on one side of the limits,
    // leaving the other branch untested.
    EXPECT_TRUE(implausibleSeen);
    EXPECT_TRUE(plausibleSeen);
    // The TOP curve never asks.
    w.shown().clear();
    w.click(w.x(w.st().KtopS, 40), w.y(w.st().KtopS));
    EXPECT_TRUE(w.shown().empty());
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

// Both ways of changing the result, a moved cursor and a newly excluded band, must bring up
// exactly one box when phase 3 and step 2 are set.
TEST(Mouse, ClicksAfterTheSecondThreePointMeasurementShowItsResult) {
    struct Case {
        const char* name;
        bool right;  // a band excluded with two right clicks, else a cursor click
    };
    for (const Case c : {Case{"cursor", false}, Case{"excluded band", true}}) {
        SCOPED_TRACE(c.name);
        Measured w;
        w.pa().ucsteuer[steuer::kThreePointPhase] = 3;
        w.pa().ucsteuer[steuer::kThreePointStep] = 2;
        w.shown().clear();
        if (c.right) {
            // A copy taken before the clicks, so both edges are placed by the same curve geometry.
            const TKurvenStruct koh = w.st().KkohaeS;
            w.click(w.x(koh, 40), w.y(koh), Qt::RightButton);
            EXPECT_TRUE(w.shown().empty());  // a first edge alone changes no result
            w.click(w.x(koh, 90), w.y(koh), Qt::RightButton);
        } else {
            const TKurvenStruct kkf = w.st().KkkfS;
            w.click(w.x(kkf, 60), w.y(kkf));
        }
        EXPECT_EQ(w.shown().size(), 1u);
    }
}

}  // namespace
}  // namespace lc
