// SPDX-License-Identifier: GPL-3.0-or-later
// The result panel: leak position, velocity line, three-point distances and
// the assistant's three results.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/program_state.h"
#include "dsp/leak_position.h"
#include "tests/support/gui_test_support.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/gui/result_panel.h"

namespace lc {
namespace {

using test::Canvas;

// A program state with the screen layout already computed, which the drawing needs. A test fills
// in switches and results, then calls draw.
struct Panel {
    ProgramState st;
    Panel() { screenLayout(st.scrachsStruct, 1032, 800, 270, 210, 18, 760); }
    TParameterStruct& pa() { return st.parameterStruct; }
    TErgebnisStruct& er() { return st.ergebnisStruct; }
    // Returns the texts in the order they were drawn. The canvas belongs to the caller, so that
    // positions and pixels can still be checked afterwards.
    std::vector<std::string> draw(Canvas& c) {
        ergebnisdarst(c.dc(), st, st.scrachsStruct, pa(), er());
        std::vector<std::string> out;
        for (const auto& t : c.texts()) out.push_back(t.text);
        return out;
    }
};

TEST(ResultPanel, LeakPositionFromBothChannelsInTheBox) {
    Panel p;
    p.er().fd1h[0][0] = 61.234f;
    p.er().fd2h[0][0] = 88.766f;
    // Different values in fd1c and fd2c: if the panel took its distances from there without the
    // cursor switch, the texts below would not match.
    p.er().fd1c[0][0] = 10.0f;
    p.er().fd2c[0][0] = 140.0f;
    Canvas canvas(1024, 800);
    // Two decimals at most: 61.234 becomes 61.23 and 88.766 becomes 88.77. Trailing zeros are
    // dropped, as 12.5 and 7 further down show.
    EXPECT_EQ(p.draw(canvas), (std::vector<std::string>{" 61.23 m ", " 88.77 m "}));
    const TachsenStruct& ta = p.st.scrachsStruct;
    EXPECT_LT(canvas.texts()[0].x, ta.ixpix / 2);
    EXPECT_GE(canvas.texts()[1].x, ta.ixpix / 2);
    // The left edge of the box is red, and five pixels inside its corner the filling is light
    // grey.
    EXPECT_EQ(canvas.at(ta.ix1, (ta.iy2 + ta.iy3) / 2), test::kRedPx);
    EXPECT_EQ(canvas.at(ta.ix1 + 5, ta.iy2 + 5), test::kLightGreyPx);

    // Result at the cursor, TOP function with automatic filter: variant 3.
    Panel q;
    q.pa().ucsteuer[steuer::kResultAtCursor] = 1;
    q.pa().ucsteuer[steuer::kResultCurve] = 1;
    q.pa().ucsteuer[steuer::kAutoFilter] = 1;
    q.pa().ucsteuer[steuer::kKind] = 2;
    // The only distances this panel is given, so the expected texts appear only if the four
    // switches together lead to element [2][3].
    q.er().fd1c[2][3] = 12.5f;
    q.er().fd2c[2][3] = 7.0f;
    Canvas c2(1024, 800);
    EXPECT_EQ(q.draw(c2), (std::vector<std::string>{" 12.5 m ", " 7 m "}));
}

TEST(ResultPanel, VelocityLineNamesSpecialValues) {
    struct Case {
        float value;
        const char* text;
    };
    // Both limits count as unsuitable: 150 and 2000 are refused, 151 is accepted. 999 lies between
    // them but stands for "not measured", so it has to be told apart before the range decides.
    // 1260.4 is shown without decimals.
    const Case cases[] = {
        {999.0f, " Vb nicht gemessen "}, {150.0f, " Vb ungeeignet ! "}, {2000.0f, " Vb ungeeignet ! "},
        {149.0f, " Vb ungeeignet ! "},   {1260.4f, "Vb =  1260"},       {151.0f, "Vb =  151"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Panel p;
        p.pa().ucsteuer[steuer::kSoundVelocityMode] = 1;
        p.er().fvschallberech[0][0] = c.value;
        Canvas canvas(1024, 800);
        const auto texts = p.draw(canvas);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], c.text);
        // Three quarters of the canvas width plus 2 pixels: 512 + 256 + 2 = 770.
        EXPECT_EQ(canvas.texts()[0].x, 1024 / 2 + 1024 / 4 + 2);
    }
}

TEST(ResultPanel, ThreePointDistancesInBothStretches) {
    Panel p;
    p.pa().ucsteuer[steuer::kThreePointPhase] = 2;
    p.er().fvschall3pkt = 1100.0f;
    p.er().fvschallberech[0][0] = 500.0f;  // the three-point velocity wins
    // The pairs add up to different lengths, 40 + 110 = 150 and 35.25 + 64.75 = 100, so a mix-up
    // of the two stretches would show in the texts.
    p.er().fd1v = 40.0f;
    p.er().fd2v = 110.0f;
    p.er().fd1n = 35.25f;
    p.er().fd2n = 64.75f;
    Canvas canvas(1024, 800);
    EXPECT_EQ(p.draw(canvas),
              (std::vector<std::string>{"Vb =  1100", " Messung mit L1:  ", " Messung mit ***L:  ", "   40 m    ",
                                        "   110 m    ", "   35.25 m    ", "   64.75 m    "}));
}

TEST(ResultPanel, ThreePointWithoutAUsableVbKeepsTheFirstResultAndSaysWhy) {
    Panel p;
    p.pa().ucsteuer[22] = 3;
    p.pa().fvschall[0][0][0] = 1000.0f;
    p.pa().flaenge3pkt[0] = 150.0f;
    p.pa().flaenge3pkt[1] = 100.0f;
    // (150 - 1000 * 0.015) / 2 = 67.5 m, which leaves 82.5 m to channel 2. For the velocity, the
    // lengths differ by 50 m and the delays by 0.005 s: 50 / 0.005 = 10000 m/s, far above the 2000
    // at which a velocity is already refused.
    p.er().fkkfdelt3pkt[0] = -0.015f;  // the first run: 67.5 m from channel 1
    p.er().fkkfdelt3pkt[1] = -0.01f;   // the second gives 10000 m/s
    ergebnisberech(p.pa(), p.er());
    // ergebnisberech sets this value, not the test. It is checked before drawing, so that a
    // failure in the calculation is not mistaken for one in the panel.
    ASSERT_EQ(p.pa().ucsteuer[20], 5);
    Canvas canvas(1024, 800);
    EXPECT_EQ(p.draw(canvas), (std::vector<std::string>{" Vb ungeeignet ! ",
                                                        " Messung mit L1:  ", " Messung mit ***L:  ", "   67.5 m    ",
                                                        "   82.5 m    ", "   kein Ergebnis: Vb ungeeignet"}));
}

TEST(ResultPanel, AssistantShowsThreeResultsWithQualities) {
    Panel p;
    p.pa().ucsteuer[steuer::kAssistant] = 2;
    float* opt = p.st.fbewertkkfopt;
    // These three entries pick the elements to show: opt[16] is the first index of fergebnis,
    // opt[10] the third and opt[9] the last, while the second counts the three results. Hence
    // [4][0..2][0][1] below.
    opt[9] = 1;   // TOP function
    opt[10] = 0;  // rectangle window
    opt[16] = 4;  // trial
    // Qualities are fractions shown as whole percent and held at 99: 0.456 becomes 46, while 1.0
    // and 2.5 both become 99.
    opt[13] = 1.0f;
    opt[14] = 0.456f;
    opt[15] = 2.5f;
    p.st.fergebnis[4][0][0][1] = 61.0f;
    p.st.fergebnis[4][1][0][1] = 12.375f;
    p.st.fergebnis[4][2][0][1] = 99.5f;
    Canvas canvas(1024, 800);
    EXPECT_EQ(p.draw(canvas),
              (std::vector<std::string>{"Leckposition von Kanal 1, Abstand [m]", "Qualität der Messung [%]", "1", "61",
                                        "99", "2", "12.38", "46", "3", "99.5", "99"}));
    // The panel covers the noise curves; no leak-position box.
    const TachsenStruct& ta = p.st.scrachsStruct;
    // The panel reaches the left edge of the canvas: its red border is at x = 0 and its grey
    // filling at x = 20.
    EXPECT_EQ(canvas.at(0, (ta.iy2 + ta.iy4) / 2), test::kRedPx);
    EXPECT_EQ(canvas.at(20, (ta.iy2 + ta.iy4) / 2), test::kLightGreyPx);
}

TEST(ResultPanel, AssistantMarksCandidatesOffTheStretch) {
    // 68.73 m, 153.58 m and -0.41 m on a 150 m stretch.
    Panel p;
    p.pa().ucsteuer[27] = 2;
    p.pa().flae[0][0][0] = 150.0f;
    // opt[9], opt[10] and opt[16] keep their initial values, which lead to the elements
    // [0][0..2][0][0] filled below.
    float* opt = p.st.fbewertkkfopt;
    opt[13] = 0.99f;
    opt[14] = 0.12f;
    opt[15] = 0.11f;
    p.st.fergebnis[0][0][0][0] = 68.73f;
    p.st.fergebnis[0][1][0][0] = 153.58f;
    p.st.fergebnis[0][2][0][0] = -0.41f;
    Canvas canvas(1024, 800);
    EXPECT_EQ(p.draw(canvas),
              (std::vector<std::string>{"Leckposition von Kanal 1, Abstand [m]", "Qualität der Messung [%]", "1",
                                        "68.73", "99", "2", "153.58", "12", "außerhalb der Messstrecke", "3", "-0.41",
                                        "11", "außerhalb der Messstrecke"}));
    // The ends of the stretch are on it.
    EXPECT_FALSE(outsideStretch(p.pa(), 0.0f));
    EXPECT_FALSE(outsideStretch(p.pa(), 150.0f));
    // The comparison has no tolerance of a centimetre: 150.01 m is already off a 150 m stretch.
    EXPECT_TRUE(outsideStretch(p.pa(), 150.01f));
}

TEST(ResultPanel, DamagedAnalysisIndicesStayInsideTheTable) {
    Panel p;
    p.pa().ucsteuer[steuer::kAssistant] = 2;
    p.st.fbewertkkfopt[9] = 7;
    p.st.fbewertkkfopt[10] = -3;
    p.st.fbewertkkfopt[16] = 1e9f;
    Canvas canvas(1024, 800);
    // Two headings and three rows of number, distance and quality make 2 + 3 * 3 = 11 texts. The
    // values shown are left open; what counts is that the table is still drawn in full.
    EXPECT_EQ(p.draw(canvas).size(), 11u);
}

}  // namespace
}  // namespace lc
