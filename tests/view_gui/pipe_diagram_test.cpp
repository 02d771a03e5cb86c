// The pipe diagram with its sections and the leak mark, the radio-link
// squares, and what the status line says for the areas of the window.
#include <gtest/gtest.h>

#include "app/program_state.h"
#include "acq/measurement_setup.h"
#include "records/text_ids.h"
#include "tests/support/gui_test_support.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/gui/pipe_diagram.h"
#include "view/gui/status_line.h"

namespace lc {
namespace {

using test::Canvas;

// Draws the pipe diagram, the sensor tiles and the radio squares into a canvas and reads the
// pixels back, and asks the status line for its text at given points. Scene holds a program state
// laid out for a window 1024 pixels wide. The tests put sections, a leak distance or control bytes
// into it, call the drawing function and compare with pipeGeometry, computed from the same
// records. screenLayout runs before layoutStartCurves, which takes the state it has filled. Pixels
// that no call touched stay magenta 0xff00ff, or white on the paper canvas.
struct Scene {
    ProgramState st;
    Scene() {
        screenLayout(st.scrachsStruct, 1032, 800, 270, 210, 18, 760);  // ixpix 1024, grid unit 25
        layoutStartCurves(st);
    }
    TParameterStruct& pa() { return st.parameterStruct; }
    const TachsenStruct& ta() const { return st.scrachsStruct; }
    void sections(int n, float each) {
        // The control byte holds the section count minus one, and the same n - 1 picks the row in
        // flaenge and fvschall: three sections are stored as 2 and use row 2.
        pa().ucsteuer[steuer::kSectionCount] = uint8_t(n - 1);
        for (int s = 0; s < 3; ++s) {
            pa().flaenge[s][n - 1][0] = each;
            pa().fvschall[s][n - 1][0] = 1260.0f;
        }
        // Called last, when the count, lengths and velocities are in the record it works on.
        paralv(pa());
    }
};

// Couplings along row y between x0 and x1: black stretches, the grey stripes
// across a coupling (a few pixels) not counting as gaps.
int blackRuns(const QImage& img, int y, int x0, int x1) {
    // The large starting gap makes the first black pixel open a run. After that a run ends only
    // after more than five other pixels: black, three grey, black is one coupling, while black,
    // six grey, black is two.
    int runs = 0, gap = 1000;
    for (int x = x0; x < x1; ++x) {
        if ((img.pixel(x, y) & 0xffffff) == test::kBlackPx) {
            if (gap > 5) ++runs;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return runs;
}

TEST(PipeDiagram, OneJointPerSectionBoundaryBetweenTheEndJoints) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        Scene s;
        s.sections(n, 50.0f);
        // The leak sits at a fifth of the total length, for example 30 m of 150 m with three
        // sections, while the joints are at 0, 50, 100 and 150 m.
        s.st.ergebnisStruct.fd1h[0][0] = 0.2f * 50.0f * float(n);  // the leak mark clear of every joint
        Canvas canvas(1024, 800);
        rohr(canvas.dc(), s.st, s.ta(), s.pa(), s.st.ergebnisStruct);
        const PipeGeometry g = pipeGeometry(s.ta(), s.pa(), s.st.ergebnisStruct, false);
        const int row = g.yPipe + 6;  // inside the coupling, above the pipe wall
        // The 2 * r pixels at either end are left out because the sensor tiles stand there. What
        // remains is two end joints plus n - 1 section boundaries, so n + 1 runs.
        EXPECT_EQ(blackRuns(canvas.image(), row, g.xl + 2 * g.r, g.xr - 2 * g.r), n + 1);
    }
}

TEST(PipeDiagram, PipeIsYellowUpToTheLeakAndGreenBeyond) {
    struct Case {
        const char* name;
        float d1;
        bool hidden;
    };
    const Case cases[] = {
        {"leak in the middle", 75.0f, false},
        {"leak before the start", -20.0f, false},
        {"leak beyond the far end", 400.0f, false},
        {"noise curves hidden: the full width", 75.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.sections(1, 150.0f);
        // The value 4 hides the noise curves. pipeGeometry is told the same through its last
        // argument below, so both have to agree for the comparison to hold.
        s.pa().ucsteuer[steuer::kNoiseLayout] = c.hidden ? 4 : 0;
        s.st.ergebnisStruct.fd1h[0][0] = c.d1;
        Canvas canvas(1024, 800);
        rohr(canvas.dc(), s.st, s.ta(), s.pa(), s.st.ergebnisStruct);
        const PipeGeometry g = pipeGeometry(s.ta(), s.pa(), s.st.ergebnisStruct, c.hidden);
        EXPECT_EQ(g.xl, c.hidden ? 0 : s.ta().ix1);
        EXPECT_EQ(g.xr, c.hidden ? s.ta().ixpix : s.ta().ix2);
        const int start = g.xl + 2 * g.r, end = g.xr - 2 * g.r;
        // Of the width, 2 * r at either end go to the sensors and r / 2 inside each of them stays
        // free, 5 * r in all. So 0 m falls on start + r / 2 and 150 m on end - r / 2.
        const float scale = float(g.xr - g.xl - 5 * g.r) / 150.0f;
        // A negative distance counts as 0, so the yellow part is still r / 2 wide. For 400 m the
        // sum passes the far end and is cut to end, which leaves no green at all.
        const int expected = std::min(start + g.r / 2 + std::max(0, int(scale * c.d1)), end);
        EXPECT_EQ(g.leakX, expected);
        const QImage& img = canvas.image();
        const int y = s.ta().iy3 + 1;
        // Yellow and green together must fill start to end exactly. The count runs over the full
        // canvas width, so a stray pixel of either colour elsewhere in this row would also fail.
        EXPECT_EQ(test::countInRow(img, y, 0, 1024, test::kYellowPx), expected - start);
        EXPECT_EQ(test::countInRow(img, y, 0, 1024, test::kGreenPx), end - expected);
    }
}

TEST(PipeDiagram, PaperVersionNumbersTheSectionsInBlackAndWhite) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        Scene s;
        s.sections(n, 50.0f);
        s.st.ergebnisStruct.fd1h[0][0] = 0.2f * 50.0f * float(n);
        Canvas canvas(1024, 800, Qt::white);
        rohrdr(canvas.dc(), s.st, s.ta(), s.pa(), s.st.ergebnisStruct);
        std::vector<std::string> numbers;
        for (const auto& t : canvas.texts()) numbers.push_back(t.text);
        const std::vector<std::string> all{"1", "2", "3"};
        // The comparison covers all texts on the canvas, so the paper version may write nothing
        // but the section numbers.
        EXPECT_EQ(numbers, std::vector<std::string>(all.begin(), all.begin() + n));
        // Each number stands inside its own section, in order.
        for (size_t i = 1; i < canvas.texts().size(); ++i) EXPECT_GT(canvas.texts()[i].x, canvas.texts()[i - 1].x);
        const QImage& img = canvas.image();
        const PipeGeometry g = pipeGeometry(s.ta(), s.pa(), s.st.ergebnisStruct, false);
        // The joints (the top edge of their outline), left and right of the leak symbols.
        EXPECT_EQ(blackRuns(img, g.yPipe + 5, g.xl + 2 * g.r, g.leakX - g.r) +
                      blackRuns(img, g.yPipe + 5, g.leakX + g.r, g.xr - 2 * g.r),
                  n + 1);
        for (int y = s.ta().iy3; y < s.ta().iy4; y += 3)
            for (int x = g.xl; x < g.xr; x += 3) {
                // The mask removes the alpha byte, since the colour constants are compared as
                // plain RGB. Sampling every third pixel in both directions keeps the scan short.
                const QRgb c = img.pixel(x, y) & 0xffffff;
                ASSERT_TRUE(c == test::kWhitePx || c == test::kBlackPx) << x << "," << y;
            }
    }
}

TEST(PipeDiagram, NothingWhileTheAssistantShowsItsResults) {
    Scene s;
    s.sections(1, 150.0f);
    s.pa().ucsteuer[steuer::kAssistant] = 2;
    Canvas canvas(1024, 800);
    rohr(canvas.dc(), s.st, s.ta(), s.pa(), s.st.ergebnisStruct);
    // All 1024 pixels of a row that normally crosses the pipe are still magenta, so rohr has left
    // before painting even a background.
    EXPECT_EQ(test::countInRow(canvas.image(), s.ta().iy3 + 1, 0, 1024, 0xff00ff), 1024);
}

TEST(PipeDiagram, StretchWithoutLengthDrawsWithoutScale) {
    Scene s;  // flae all zero: a record never set up
    s.st.ergebnisStruct.fd1h[0][0] = 50.0f;
    const PipeGeometry g = pipeGeometry(s.ta(), s.pa(), s.st.ergebnisStruct, false);
    // With a total length of zero there is nothing to divide by: the scale becomes 0, and the 50 m
    // leak falls on the place of 0 m.
    EXPECT_EQ(g.scale, 0.0f);
    EXPECT_EQ(g.leakX, g.xl + 2 * g.r + g.r / 2);
}

TEST(PipeDiagram, LeakSymbolHasTwoBlinkPhases) {
    Scene s;
    s.sections(1, 150.0f);
    s.st.ergebnisStruct.fd1h[0][0] = 75.0f;
    QImage phases[2];
    for (int phase : {0, 1}) {
        s.st.ilaufleck = phase;
        Canvas canvas(1024, 800);
        rohrleck(canvas.dc(), s.st, s.ta(), s.pa(), s.st.ergebnisStruct);
        // Each phase gets its own canvas, which is gone at the end of the loop pass; copy() gives
        // the stored image its own pixels.
        phases[phase] = canvas.image().copy();
    }
    const PipeGeometry g = pipeGeometry(s.ta(), s.pa(), s.st.ergebnisStruct, false);
    // The comparison is limited to the symbol, r wide around leakX and ending above the pipe, so a
    // difference elsewhere cannot make the test pass.
    const QRect symbol(g.leakX - g.r / 2, s.ta().iy3 + 4, g.r, g.yPipe - s.ta().iy3 - 4);
    EXPECT_NE(phases[0].copy(symbol), phases[1].copy(symbol));
    EXPECT_GT(test::countInColumn(phases[0], g.leakX, symbol.top(), symbol.bottom(), test::kBluePx), 0);
}

TEST(PipeDiagram, MovedSensorOfAThreePointMeasurementBlinks) {
    struct Case {
        uint8_t phase;
        int blink;
        bool leftGrey, rightGrey;
    };
    // Phase 2 concerns the left sensor and phase 3 the right one, and grey appears only while the
    // blink value is 1. Phase 0 draws nothing in either blink state.
    const Case cases[] = {{2, 1, true, false}, {2, 0, false, false}, {3, 1, false, true}, {0, 1, false, false}};
    for (const Case& c : cases) {
        // Both values go into one trace number: 21 stands for phase 2 with blink 1.
        SCOPED_TRACE(int(c.phase) * 10 + c.blink);
        Scene s;
        s.sections(1, 150.0f);
        s.pa().ucsteuer[steuer::kThreePointPhase] = c.phase;
        s.st.ilaufleck = c.blink;
        Canvas canvas(1024, 800);
        empfsym(canvas.dc(), s.st, s.ta(), s.pa());
        const PipeGeometry g = pipeGeometry(s.ta(), s.pa(), s.st.ergebnisStruct, false);
        const int y = (s.ta().iy3 + s.ta().iy4) / 2;
        const QImage& img = canvas.image();
        const int leftGrey = test::countInRow(img, y, g.xl, g.xl + 2 * g.r, test::kLightGreyPx);
        const int rightGrey = test::countInRow(img, y, g.xr - 2 * g.r, g.xr, test::kLightGreyPx);
        // Grey has to fill the tile's whole width to count as blinking; a few grey pixels inside a
        // normal sensor tile do not.
        EXPECT_EQ(leftGrey == 2 * g.r, c.leftGrey);
        EXPECT_EQ(rightGrey == 2 * g.r, c.rightGrey);
        if (c.phase == 2 && c.blink == 0) {
            EXPECT_GT(test::countInRow(img, y, g.xl, g.xl + 2 * g.r, test::kYellowPx), 0);  // the sensor tile
        }
        if (c.phase == 0) {
            EXPECT_EQ(test::countInRow(img, y, 0, 1024, 0xff00ff), 1024);
        }
    }
}

TEST(RadioLinks, FailedLinkBlinksRed) {
    struct Case {
        uint8_t link1, link2;
        int phase;
        QRgb left, right;
    };
    // Red needs both a link value of 1 and blink phase 1. Two failed links in phase 0 show their
    // normal colours, and a link value of 2 stays yellow even in phase 1.
    const Case cases[] = {
        {0, 0, 1, test::kYellowPx, test::kGreenPx},
        {1, 0, 1, test::kRedPx, test::kGreenPx},
        {1, 1, 0, test::kYellowPx, test::kGreenPx},
        {2, 1, 1, test::kYellowPx, test::kRedPx},
    };
    for (const Case& c : cases) {
        Scene s;
        s.pa().ucsteuer[steuer::kRadioLink1] = c.link1;
        s.pa().ucsteuer[steuer::kRadioLink2] = c.link2;
        s.st.ilaufleck = c.phase;
        Canvas canvas(1024, 100);
        funksym(canvas.dc(), s.st, s.ta(), s.pa());
        EXPECT_EQ(canvas.at(5, 5), c.left);
        EXPECT_EQ(canvas.at(1020, 5), c.right);
    }
}

TEST(StatusLine, TextForTheAreaUnderTheMouse) {
    Scene s;
    const TachsenStruct& ta = s.ta();
    const int r = ta.iraster;
    s.pa().ucsteuer[steuer::kShowCorrelation] = 1;
    struct Case {
        const char* name;
        int x, y;
        int expected;
    };
    // The points are derived from the layout instead of fixed pixels, so they stay inside their
    // areas when the grid unit changes. The level bars begin below the radio squares, hence r +
    // 20. An expected 0 means that there is no text for the place.
    const Case cases[] = {
        {"yellow radio square", 3, 3, text::kStatusLink1Ok},
        {"green radio square", ta.ixpix - 3, 3, text::kStatusLink2Ok},
        {"yellow level bar", 3, r + 20, text::kStatusLevel1},
        {"green level bar", ta.ixpix - 3, r + 20, text::kStatusLevel2},
        {"lengths", 20, (ta.iy1 + ta.iy2) / 2, text::kStatusLengthEntry},
        {"velocities", ta.ixpix - 20, (ta.iy1 + ta.iy2) / 2, text::kStatusVelocityEntry},
        {"result", ta.ixpix / 2, (ta.iy2 + ta.iy3) / 2, text::kStatusResult},
        {"yellow sensor", ta.ix1 + r, (ta.iy3 + ta.iy4) / 2, text::kStatusSite1},
        {"green sensor", ta.ix2 - r, (ta.iy3 + ta.iy4) / 2, text::kStatusSite2},
        {"pipe", ta.ixpix / 2, (ta.iy3 + ta.iy4) / 2, text::kStatusPipeDiagram},
        {"yellow gain buttons", 2, ta.iy2 + 2, text::kStatusZoom1},
        {"yellow noise", 3 * r, ta.iy2 + 10, text::kStatusNoise1},
        {"green noise", ta.ixpix - 3 * r, ta.iy2 + 10, text::kStatusNoise2},
        {"correlation curve", ta.ixpix / 2, s.st.KkkfS.iyt + 10, text::kStatusCorrelation},
        {"status line", 100, ta.iy4 + 8, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(kommentarText(s.st, ta, s.pa(), c.x, c.y), c.expected) << c.name;

    // From here the settings add up: nothing is reset, so the last checks run with a failed link
    // and sound velocity mode still on.
    s.pa().ucsteuer[steuer::kRadioLink1] = 1;
    EXPECT_EQ(kommentarText(s.st, ta, s.pa(), 3, 3), text::kStatusLink1NotOk);
    s.pa().ucsteuer[steuer::kSoundVelocityMode] = 1;
    // The same point gave 0 in the table above; sound velocity mode alone gives it a text.
    EXPECT_EQ(kommentarText(s.st, ta, s.pa(), 100, ta.iy4 + 8), text::kStatusSoundVelocityAgain);
    s.pa().ucsteuer[steuer::kNoiseLayout] = 4;  // noise curves hidden: no gain-button texts, no noise panels
    EXPECT_EQ(kommentarText(s.st, ta, s.pa(), 3 * r, ta.iy2 + 10), 0);
    EXPECT_EQ(kommentarText(s.st, ta, s.pa(), 2, ta.iy2 + 2), 0);
}

TEST(StatusLine, RunningRunShowsPassesAndTheTargetAtTheRight) {
    Scene s;
    s.pa().imittelungen = 3;
    s.pa().imitwertlauf = 16;
    s.st.PmessdauS.ixl = 100;
    s.st.PmessdauS.ixr = 1000;
    s.st.PmessdauS.iyt = s.ta().iy4 + 5;
    s.st.PmessdauS.iyb = s.ta().iy4 + 20;
    s.st.PmessdauS.brhi = Brushtuerkis;
    s.st.PmessdauS.brpe = Brushschwarz;
    Canvas canvas(1024, 800);
    kommentare(canvas.dc(), s.st, s.ta(), s.pa(), kStatusRunning, 0);
    ASSERT_EQ(canvas.texts().size(), 2u);
    const auto& target = canvas.texts()[0];
    // The target is drawn before the message, so it is the first recorded text.
    EXPECT_EQ(target.text, " 16 ");
    // The width is measured on a separate canvas, so that measuring adds nothing to the texts
    // checked here. With it the number must end at 1024 - 4 = 1020.
    const int w = Canvas(1, 1).dc().textExtent(" 16 ").width();
    EXPECT_EQ(target.x + w, s.ta().ixpix - 4);
    EXPECT_EQ(canvas.texts()[1].text, " Messung läuft!   Anzahl der Mittelungen = 3 ");
    // The progress bar ends 8 pixels before the number.
    const int y = (s.st.PmessdauS.iyt + s.st.PmessdauS.iyb) / 2;
    // The bar's right edge is exclusive: ending at target.x - 8 puts its black frame column at
    // target.x - 9, wherever the ixr of 1000 set above would have placed it.
    EXPECT_EQ(canvas.at(target.x - 9, y), test::kBlackPx);
    EXPECT_NE(canvas.at(target.x - 5, y), test::kTurquoisePx);
}

}  // namespace
}  // namespace lc
