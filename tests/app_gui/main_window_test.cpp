// SPDX-License-Identifier: GPL-3.0-or-later
// The main window started offscreen: what a first start shows, where the
// areas lie and in which colours, the view commands, the pipe-data fields,
// the display timer and Exit.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "app/gui/commands.h"
#include "acq/measurement_setup.h"
#include "view/colors.h"
#include "view/format.h"
#include "view/gui/plot.h"
#include "window_fixture.h"

namespace lc {
namespace {

using test::StartedWindow;

// Checks what a start without earlier files leaves behind: the start files on disk, the default
// length 150 and velocity 1260 in the fields, and a display timer of one second.
TEST(FirstStart, WritesTheStartFilesAndShowsTheDefaultStretch) {
    StartedWindow w;
    for (const char* f : {"cwstart.cor", "cwparast.dat", "cwparain.dat", "cwsvelst.dat", "cwsvelin.dat"})
        EXPECT_TRUE(std::filesystem::exists(w.folder() / f)) << f;
    EXPECT_EQ(w.window().edit(ID_ROHR1)->text().toStdString(), "150");
    EXPECT_EQ(w.window().edit(ID_VS1)->text().toStdString(), "1260");
    EXPECT_TRUE(w.window().displayTimer().interval() == 1000);
    // No board here: one message under the test caption, the simulation goes on.
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_EQ(w.shown()[0].caption, "Test der Messeinrichtung");
    // Only a part of the text is looked for here; BoardCheck compares the whole message.
    EXPECT_NE(w.shown()[0].text.find("simulierten Messwerten"), std::string::npos);
    EXPECT_EQ(w.frame().windowTitle().toStdString(), "leakcorr");
}

TEST(FirstStart, SecondStartReadsTheWrittenMeasurement) {
    // The folder belongs to the test and not to a window, so the files written by the first window
    // are still there for the second.
    QTemporaryDir folder;
    const std::filesystem::path path = folder.path().toStdString();
    float firstDelay = 0;
    {
        // The inner scope destroys the first window before the second starts. The delay is copied
        // out because the state it comes from goes with the window.
        StartedWindow first(1024, 768, {}, path);
        EXPECT_TRUE(std::filesystem::exists(path / "cwstart.cor"));
        firstDelay = first.st().ergebnisStruct.fkkfdelth[0][0];
    }
    StartedWindow second(1024, 768, {}, path);
    EXPECT_EQ(second.window().edit(ID_ROHR1)->text().toStdString(), "150");
    EXPECT_EQ(second.window().edit(ID_VS1)->text().toStdString(), "1260");
    // State 1 means saved: a measurement read back from the start file has nothing to ask about on
    // Exit.
    EXPECT_EQ(second.pa().ucsteuer[steuer::kSaveState], 1);
    // The unary plus turns the field into a plain value, so the assertion, which takes its
    // arguments by reference, does not bind to the struct's field itself. The same form is used
    // throughout the file.
    EXPECT_FLOAT_EQ(+second.st().ergebnisStruct.fkkfdelth[0][0], firstDelay);
    // The start measurement cannot be continued.
    EXPECT_EQ(second.pa().ucsteuer[steuer::kRunState], 4);
    EXPECT_FALSE(second.menu().isEnabled(CM_FORTSETZEN));
    EXPECT_FALSE(second.st().bshowfort);
}

// Creates the folders above the file first, because an ofstream does not. The temporary stream is
// closed at the end of the statement, so the text is on disk before the function returns.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Each case starts a window with its own board configuration and expects one status value and at
// most one message: 4 without a configuration, 1 without the library, 0 for a failed test and 3
// for a working board.
TEST(BoardCheck, MessageOnceWhenNoBoardWorks) {
    struct Case {
        const char* name;
        const char* library;  // empty: no board configuration at all
        const char* faults;   // cbsim.ini
        uint8_t status;
        const char* caption;  // empty: no message
        std::string text;
    };
    // Shared ending of two messages. The case of the missing library does not have it and names
    // the library's path instead.
    const std::string simulated =
        "Sie können Messungen mit simulierten Messwerten durchführen,\nund gespeicherte Messungen bearbeiten.\n\n";
    const Case cases[] = {
        {"no board configuration", "", "", 4, "Test der Messeinrichtung", simulated},
        {"vendor library missing", "/nonexistent/libcbw.so", "", 1, "Test der Messeinrichtung",
         "Diese DLL existiert nicht !\n\n/nonexistent/libcbw.so"},
        {"board fails its test", CBSIM_LIBRARY, "[Faults]\nFailScan=1\n", 0, "Test der Messeinrichtung",
         "PCM-DAS16D/12 \n\nDie PC-Card arbeitet nicht.\n\n" + simulated},
        {"board ready", CBSIM_LIBRARY, "", 3, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration is written in this callback because the board is checked while the
        // window starts; files written afterwards would come too late.
        StartedWindow w(1024, 768, [&](const std::filesystem::path& cfg) {
            // An empty library name means that not a single file is written, which is the case
            // without any configuration.
            if (!*c.library) return;
            writeFile(cfg / "leakcorr.ini", std::string("[DAQ]\nLibrary=") + c.library + "\n");
            writeFile(cfg / "mcc" / "cb.cfg", "Board #0 = PCM-DAS16D/12\n");
            // With no fault text the file is left out and the simulated board passes its test.
            if (*c.faults) writeFile(cfg / "mcc" / "cbsim.ini", c.faults);
        });
        EXPECT_EQ(w.pa().ucsteuer[steuer::kBoardStatus], c.status);
        // A working board must stay silent. The continue also keeps the checks below from indexing
        // an empty list.
        if (!*c.caption) {
            EXPECT_TRUE(w.shown().empty());
            continue;
        }
        ASSERT_EQ(w.shown().size(), 1u);
        EXPECT_EQ(w.shown()[0].caption, c.caption);
        EXPECT_EQ(w.shown()[0].text, c.text);
        EXPECT_EQ(w.shown()[0].icon, gui::MsgIcon::Exclamation);
    }
}

TEST(Layout, AreasAndTheirColours) {
    StartedWindow w;
    w.paint();
    const TachsenStruct& ta = w.ta();
    // The grid unit follows from the width by integer division: a width of 1024 gives (1024 + 8) /
    // 40 = 25. The probe points below are built from it.
    const int r = ta.iraster;
    EXPECT_EQ(ta.ixpix, w.window().width());
    EXPECT_EQ(r, (w.window().width() + 8) / 40);
    EXPECT_EQ(ta.iypix, w.window().height() - 10);
    struct Probe {
        const char* name;
        int x, y;
        QRgb colour;
    };
    // The points come from the axes structure and not from fixed pixels, so they follow the window
    // size. In the level columns r / 8 lies outside the bar, which begins at r / 4: with r = 25
    // that is column 3 against column 6. The green points mirror the yellow ones from the right
    // edge.
    const Probe probes[] = {
        {"yellow radio square", r / 2, r / 2, test::kYellowPx},
        {"green radio square", ta.ixpix - r / 2, r / 2, test::kGreenPx},
        {"yellow level column", r / 8, (r + ta.iy1) / 2, test::kLightYellowPx},
        {"green level column", ta.ixpix - r / 8, (r + ta.iy1) / 2, test::kLightGreenPx},
        {"yellow noise panel", r + 1, ta.iy2, test::kLightYellowPx},
        {"green noise panel", ta.ixpix - r - 1, ta.iy2, test::kLightGreenPx},
        {"yellow noise curve frame", r, ta.iy2 + 10, test::kOlivePx},
        {"yellow noise curve background", (r + ta.ix1) / 2, ta.iy2 + 10, test::kLightGreyPx},
        {"correlation background", ta.ixpix / 2 + 40, 10, test::kWhitePx},
        {"result box frame", ta.ix1, (ta.iy2 + ta.iy3) / 2, test::kRedPx},
        {"result box", ta.ix1 + 3, ta.iy2 + 3, test::kLightGreyPx},
        {"pipe-data row", ta.ixpix / 2 - 5, ta.iy1 + 2, test::kLightGreyPx},
        {"status line", ta.ixpix - 3, ta.iy4 + 3, test::kLightGreyPx},
    };
    // EXPECT with the area's name lets one run report each wrong colour instead of stopping at the
    // first.
    for (const Probe& p : probes) EXPECT_EQ(w.at(p.x, p.y), p.colour) << p.name;

    // The level bars sit in their columns with 0 dB at the top.
    EXPECT_EQ(w.st().PgelbS.ixl, r / 4);
    EXPECT_EQ(w.st().PgruenS.ixr, ta.ixpix - r / 4);
    EXPECT_LT(w.st().PgelbS.fnormfak, 0.0f);
    // Gain buttons in the noise band, three per side.
    EXPECT_EQ(w.window().button(ID_GELBPLUS)->geometry(), QRect(0, ta.iy2, r, (ta.iy4 - ta.iy2) / 3 + 1));
    EXPECT_EQ(w.window().button(ID_VERSTGRUENMINUS)->x(), ta.ixpix - r);
}

TEST(Layout, FollowsTheClientSize) {
    StartedWindow w(1400, 1000);
    w.paint();
    EXPECT_EQ(w.ta().ixpix, w.window().width());
    EXPECT_EQ(w.ta().iraster, (w.window().width() + 8) / 40);
    // The events are processed before painting so that the resize has reached the window and the
    // layout is computed from the new size.
    w.frame().resize(800, 600);
    QApplication::processEvents();
    w.paint();
    // The image the window draws into must have been made anew at the new width; otherwise the
    // probes would read a picture of the old size.
    EXPECT_EQ(w.window().image().width(), w.window().width());
    EXPECT_EQ(w.ta().ixpix, w.window().width());
    EXPECT_EQ(w.ta().iypix, w.window().height() - 10);
    EXPECT_EQ(w.st().PgruenS.ixr, w.ta().ixpix - w.ta().iraster / 4);
    EXPECT_EQ(w.at(w.ta().ixpix - w.ta().iraster / 2, w.ta().iraster / 2), test::kGreenPx);
    // The curves take the new width and keep showing their whole range.
    EXPECT_EQ(+w.st().KkkfS.ixr, w.ta().ixpix - w.ta().iraster - 1);
    // istauch is the number of data points per column, so the shown range divided by it must fit
    // into the plot's columns. For example, 2000 points at 4 per column need 500 columns.
    EXPECT_LE((w.pa().iendekkf - w.pa().ianfangkkf) / w.st().KkkfS.istauch, w.st().KkkfS.ixend - w.st().KkkfS.ixanf);
}

TEST(CurveArea, HeightsFollowTheShownCurves) {
    StartedWindow w;
    const TachsenStruct& ta = w.ta();
    // Returns a reference, so the test can switch a curve by assigning to it. Bytes 31 to 36 are
    // the switches of the six curves.
    auto u = [&](int i) -> uint8_t& { return w.pa().ucsteuer[i]; };
    for (int i = 31; i <= 36; ++i) u(i) = 0;
    u(31) = 1;
    w.paint();
    // Each shown curve gives up r + 4 pixels of the area's height. With iy1 = 400 and r = 25, a
    // single curve gets 400 - 25 - 4 = 371.
    EXPECT_EQ(w.st().KkkfS.iyb - w.st().KkkfS.iyt, ta.iy1 - ta.iraster - 4);
    // The zoom buttons sit directly at the lower edge of their curve and so move when its height
    // changes.
    EXPECT_EQ(w.window().button(ID_ZEITZOOMPLUS)->y(), +w.st().KkkfS.iyb);
    EXPECT_TRUE(w.window().button(ID_ZEITZOOMPLUS)->isVisibleTo(&w.window()));
    // The frequency zoom has no curve to act on until the coherence is switched on below.
    EXPECT_FALSE(w.window().button(ID_FREQUENZZOOMPLUS)->isVisibleTo(&w.window()));

    u(33) = 1;
    w.paint();
    // Two curves share what is left after both strips: with iy1 = 400 and r = 25 each gets (400 -
    // 50 - 8) / 2 = 171, and the second begins at 171 + 25 + 2 = 198.
    const int h = (ta.iy1 - 2 * ta.iraster - 8) / 2;
    EXPECT_EQ(w.st().KkkfS.iyb - w.st().KkkfS.iyt, h);
    EXPECT_EQ(+w.st().KkohaeS.iyt, h + ta.iraster + 2);
    EXPECT_EQ(w.st().KkohaeS.iyb - w.st().KkohaeS.iyt, h);
    EXPECT_EQ(w.window().button(ID_FREQUENZZOOMPLUS)->y(), +w.st().KkohaeS.iyb);
}

// Switching off all six curves must leave a plain background, with no division by the number of
// curves going wrong and no leftovers of the old plots.
TEST(CurveArea, NoCurveShownLeavesTheAreaEmpty) {
    StartedWindow w;
    w.paint();
    // Taken after a normal paint, so the buttons already have a real place to keep.
    const QRect zoomBefore = w.window().button(ID_ZEITZOOMPLUS)->geometry();
    for (int i = 31; i <= 36; ++i) w.pa().ucsteuer[i] = 0;
    const QImage& img = w.paint();
    const int r = w.ta().iraster;
    // Samples each seventh row. The count must equal the full width between the side columns, so a
    // single pixel of another colour fails the row, and ASSERT stops at the first one.
    for (int y = 0; y < w.ta().iy1; y += 7)
        ASSERT_EQ(test::countInRow(img, y, r, w.ta().ixpix - r, test::kLightGreyPx), w.ta().ixpix - 2 * r) << y;
    EXPECT_EQ(w.window().button(ID_ZEITZOOMPLUS)->geometry(), zoomBefore);
}

// Replaces the computed correlation by a simple shape, so that the place of the curve, its scale
// and its cursor can be worked out by hand.
TEST(CurveArea, CorrelationCurveFromKnownData) {
    StartedWindow w;
    for (int i = 31; i <= 36; ++i) w.pa().ucsteuer[i] = 0;
    w.pa().ucsteuer[steuer::kShowCorrelation] = 1;
    w.pa().ucsteuer[steuer::kCorrelationScale] = 0;
    // A broad peak at zero delay, as high as the curve's maximum.
    std::fill(w.st().fkor.begin(), w.st().fkor.end(), 0.0f);
    // Index of the value for zero delay in fkor.
    const int zero = int(w.pa().uiberechsegd4);
    // A flat top of 41 values, 20 on each side of zero, wide enough to be probed beside the cursor
    // line.
    for (int i = zero - 20; i <= zero + 20; ++i) w.st().fkor[size_t(i)] = 2.0f;
    // No evaluation runs here, so the maximum and, below it, the peak position have to be set
    // along with the curve. The drawing takes its scale from one and its cursor from the other.
    w.st().KkkfS.fmaxkurv = 2.0f;
    w.st().ergebnisStruct.ikkfdelth[0][0] = zero;
    const QImage& img = w.paint();
    const TKurvenStruct& k = w.st().KkkfS;
    // The factor maps the maximum onto the height above the axis: 2.0 times iynul / 2.0 gives
    // iynul pixels, which is the top limit.
    EXPECT_FLOAT_EQ(+k.fnormfak, float(k.iynul) / 2.0f);
    EXPECT_EQ(+k.icurs, zero);
    // Beside the cursor the peak is drawn at the top limit, away from it on the axis.
    const int peakColumn = k.ixl + k.ixanf + k.icursgr;
    // Four columns to each side are clear of the red cursor line but still on the flat top.
    for (int x : {peakColumn - 4, peakColumn + 4}) {
        EXPECT_EQ(img.pixel(x, k.iyt + 2) & 0xffffff, test::kBlackPx) << x;
        EXPECT_EQ(test::countInColumn(img, x, k.iyt, k.iyt + 2, test::kBlackPx), 0) << x;
    }
    // Forty columns away the data are 0, so no black line runs above or below; the curve lies on
    // the axis itself, which keeps its olive colour.
    EXPECT_EQ(test::countInColumn(img, peakColumn - 40, k.iyt + 1, k.iyb - 1, test::kBlackPx), 0);
    EXPECT_EQ(img.pixel(peakColumn - 40, k.iyt + k.iynul) & 0xffffff, test::kOlivePx);
    // Cursor in red at the peak, its label at the bottom.
    EXPECT_GT(test::countInColumn(img, peakColumn, k.iyt + 3, k.iyb - 30, test::kRedPx), 0);
}

TEST(StatusReadout, ValueUnderTheMouseOnTheShownCurves) {
    StartedWindow w;
    for (int i = 31; i <= 36; ++i) w.pa().ucsteuer[i] = 0;
    w.pa().ucsteuer[steuer::kShowCorrelation] = 1;
    w.pa().ucsteuer[steuer::kShowCoherence] = 1;
    // Set by hand so that the number of passes in the third text is known.
    w.pa().imittelungen = 16;
    std::fill(w.st().fkor.begin(), w.st().fkor.end(), 0.0f);
    const int zero = int(w.pa().uiberechsegd4);
    w.st().fkor[size_t(zero)] = 1.0f;
    std::fill(w.st().fkohaerenz.begin(), w.st().fkohaerenz.end(), 0.5f);
    w.paint();
    std::vector<gui::DrawnText> log;
    w.window().setTextLog(&log);
    // Draws the status line for one mouse position and returns the strings it wrote. The log is
    // emptied first, so texts of an earlier call do not count.
    auto readout = [&](int x, int y) {
        log.clear();
        w.window().draw([&](gui::DeviceContext& dc) { w.window().kommentplusdaten(dc, w.ta(), w.pa(), x, y); });
        std::vector<std::string> texts;
        for (const auto& t : log) texts.push_back(t.text);
        return texts;
    };
    // On the correlation at the peak: the delay in ms, and the number of passes.
    const TKurvenStruct kkf = w.st().KkkfS;
    const auto onCorrelation = readout(kkf.ixl + kkf.ixanf + kkf.icursgr, (kkf.iyt + kkf.iyb) / 2);
    ASSERT_EQ(onCorrelation.size(), 3u);
    EXPECT_EQ(onCorrelation[0], " Korrelationsfunktion ");
    EXPECT_EQ(onCorrelation[1], " 0  ms ");
    EXPECT_EQ(onCorrelation[2], " Anzahl der Mittelungen = 16 ");
    EXPECT_EQ(+w.st().KkkfS.icurs, +kkf.icurs);  // the cursor is put back
    // On the coherence: the frequency of the column in Hz.
    const TKurvenStruct koh = w.st().KkohaeS;
    const int column = 100;
    const auto onCoherence = readout(koh.ixl + koh.ixanf + column, (koh.iyt + koh.iyb) / 2);
    ASSERT_EQ(onCoherence.size(), 3u);
    // The column is turned back into a data index and then into a frequency. With istauch = 2 and
    // ianfadr = 0, column 100 is index 200, so the result is 200 times ffreqinc.
    const float hz = float(column * koh.istauch + koh.ianfadr) * w.pa().ffreqinc;
    // The expected text goes through zahltoasc as well, so the test does not depend on how many
    // digits that function writes.
    EXPECT_EQ(onCoherence[1], " " + zahltoasc(1, hz) + "  Hz ");
    // Elsewhere only the area text.
    EXPECT_EQ(readout(w.ta().ixpix / 2, (w.ta().iy2 + w.ta().iy3) / 2), (std::vector<std::string>{" Messergebnis "}));
}

TEST(ViewCommands, ToggleBytesCheckMarksAndWhatIsDrawn) {
    StartedWindow w;
    struct Case {
        int id, byte;
    };
    // Pairs each command with the control byte it switches.
    const Case cases[] = {{CM_KORRELATION, 31},   {CM_TOPFUNKTION, 32}, {CM_KOHAERENZ, 33},
                          {CM_KREUZSPEKTRUM, 34}, {CM_SPEKTRUM1, 35},   {CM_SPEKTRUM2, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const uint8_t before = w.pa().ucsteuer[c.byte];
        EXPECT_EQ(w.menu().isChecked(c.id), before != 0);
        w.window().command(c.id);
        EXPECT_EQ(w.pa().ucsteuer[c.byte], before ? 0 : 1);
        EXPECT_EQ(w.menu().isChecked(c.id), before == 0);
        // The set kept for printing has to follow the screen.
        EXPECT_EQ(w.st().paprnS.ucsteuer[c.byte], w.pa().ucsteuer[c.byte]);
        // The second call undoes the first, so each case leaves the window as it found it.
        w.window().command(c.id);
        EXPECT_EQ(w.pa().ucsteuer[c.byte], before);
    }
    // Switching the correlation off removes its white plot from the picture.
    const int x = w.ta().ixpix / 2 + 40;
    w.paint();
    EXPECT_EQ(w.at(x, 10), test::kWhitePx);
    w.window().command(CM_KORRELATION);
    // The coherence is switched off as well, because a remaining curve would grow into the freed
    // space and the probed point would still lie in a plot.
    w.window().command(CM_KOHAERENZ);
    w.paint();
    EXPECT_EQ(w.at(x, 10), test::kLightGreyPx);
}

// Byte 8 names the result curve: 0 for the correlation, 1 for the TOP function. The result curve's
// cursor has the solid red pen, the other one the dotted pen. The view commands toggle, so the
// order of the calls below decides which curve is shown at each check.
TEST(ViewCommands, ResultCurveAndCursorPensFollowTheCorrelationCommands) {
    StartedWindow w;
    auto& u = w.pa().ucsteuer;
    u[31] = 1;
    u[32] = 0;
    u[8] = 0;
    // Correlation off while TOP is off: byte 8 stays 0 and the correlation keeps the solid pen.
    w.window().command(CM_KORRELATION);
    EXPECT_EQ(u[8], 0);
    EXPECT_EQ(+w.st().KkkfS.pecu, Pen2Solrot);
    // TOP on, then correlation on and off again: the TOP function becomes the result curve.
    w.window().command(CM_TOPFUNKTION);
    // TOP was switched on while the correlation was off, so it takes over as the result curve.
    EXPECT_EQ(u[8], 1);
    EXPECT_EQ(+w.st().KtopS.pecu, Pen2Solrot);
    // Two toggles show the correlation and hide it again. Showing it must not take the result back
    // from TOP.
    w.window().command(CM_KORRELATION);
    w.window().command(CM_KORRELATION);
    EXPECT_EQ(u[8], 1);
    EXPECT_EQ(+w.st().KtopS.pecu, Pen2Solrot);
    EXPECT_EQ(+w.st().KkkfS.pecu, Pen1Dotrot);
    // TOP off: the correlation is the result curve again.
    w.window().command(CM_KORRELATION);
    // The correlation has just been shown again, so there is a curve to hand the result to when
    // TOP goes off.
    w.window().command(CM_TOPFUNKTION);
    EXPECT_EQ(u[8], 0);
    EXPECT_EQ(+w.st().KkkfS.pecu, Pen2Solrot);
}

TEST(ViewCommands, NoiseCurvesHiddenWidenThePipeAndHideTheGainButtons) {
    StartedWindow w;
    EXPECT_TRUE(w.menu().isChecked(CM_LECKGERAEUSCH));
    w.window().command(CM_LECKGERAEUSCH);
    EXPECT_EQ(w.pa().ucsteuer[steuer::kNoiseLayout], 4);
    EXPECT_FALSE(w.menu().isChecked(CM_LECKGERAEUSCH));
    // Painting comes before the visibility check because the layout is worked out while painting.
    w.paint();
    EXPECT_FALSE(w.window().button(ID_VERSTGELBPLUS)->isVisibleTo(&w.window()));
    // Where the yellow noise panel was, the result area and the pipe now lie.
    EXPECT_EQ(w.at(w.ta().iraster + 3, w.ta().iy2 + 3), test::kLightGreyPx);
    EXPECT_EQ(w.st().paprnS.ucsteuer[steuer::kNoiseLayout], 0);  // not a printed view
    // The same command brings the curves back, with the layout byte returning from 4 to 0.
    w.window().command(CM_LECKGERAEUSCH);
    EXPECT_EQ(w.pa().ucsteuer[steuer::kNoiseLayout], 0);
    w.paint();
    EXPECT_TRUE(w.window().button(ID_VERSTGELBPLUS)->isVisibleTo(&w.window()));
}

TEST(PipeFields, EnteredValuesAreLimited) {
    struct Case {
        const char* length;
        const char* velocity;
        float l1, v1;
    };
    // Lengths are held between 1 and 3000 and velocities between 150 and 2000. Text that is not a
    // number and an empty field end at the lower limit: "abc" gives 1, just as "0.5" does.
    const Case cases[] = {
        {"5000", "1260", 3000.0f, 1260.0f}, {"abc", "100", 1.0f, 150.0f}, {"0.5", "9999", 1.0f, 2000.0f},
        {"123.4", "1100", 123.4f, 1100.0f}, {"", "", 1.0f, 150.0f},
    };
    StartedWindow w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        w.window().edit(ID_ROHR1)->setText(c.length);
        w.window().edit(ID_VS1)->setText(c.velocity);
        w.window().Bildschirm_in_Rohrdaten();
        EXPECT_FLOAT_EQ(+w.pa().flaenge[0][0][0], c.l1);
        // The length is stored a second time for the three-point measurement, and both places must
        // hold the limited value.
        EXPECT_FLOAT_EQ(+w.pa().flaenge3pkt[0], c.l1);
        EXPECT_FLOAT_EQ(+w.pa().fvschall[0][0][0], c.v1);
    }
    // Lk is cut to the L1 just read.
    w.pa().ucsteuer[steuer::kSoundVelocityMode] = 1;
    w.window().edit(ID_ROHR1)->setText("80");
    w.window().edit(ID_ROHRK)->setText("95");
    w.window().Bildschirm_in_Rohrdaten();
    EXPECT_FLOAT_EQ(+w.pa().fleckkuenst[0], 80.0f);
    EXPECT_EQ(w.window().edit(ID_ROHR1)->maxLength(), 6);
    EXPECT_EQ(w.window().edit(ID_VS1)->maxLength(), 4);
}

TEST(PipeFields, ShownFieldsAndDecimalsFollowTheLayout) {
    StartedWindow w;
    // A copy, so the test can try out layouts without changing the window's own parameters.
    TParameterStruct pa = w.pa();
    // The same length is put in the places for one and for two sections, as the second index
    // follows the section count. The texts then differ only in their decimals: 123.5 with one
    // section and 123.46 with two.
    pa.flaenge[0][0][0] = 123.456f;
    pa.flaenge[0][1][0] = 123.456f;
    pa.flaenge[1][1][0] = 26.5f;
    // isVisibleTo asks whether the field would show once the window does, so the answer does not
    // depend on the window being on screen.
    auto visible = [&](int id) { return w.window().edit(id)->isVisibleTo(&w.window()); };

    w.window().Daten_in_Bildschirm(pa);
    EXPECT_EQ(w.window().edit(ID_ROHR1)->text().toStdString(), "123.5");
    EXPECT_TRUE(visible(ID_ROHR1));
    EXPECT_FALSE(visible(ID_ROHR2));
    EXPECT_FALSE(visible(ID_ROHRK));
    EXPECT_TRUE(w.menu().isChecked(CM_ROHR1ABSCHNITT));
    EXPECT_TRUE(w.menu().isChecked(CM_STANDARD));

    pa.ucsteuer[steuer::kSectionCount] = 1;
    w.window().Daten_in_Bildschirm(pa);
    EXPECT_EQ(w.window().edit(ID_ROHR1)->text().toStdString(), "123.46");
    EXPECT_EQ(w.window().edit(ID_ROHR2)->text().toStdString(), "26.5");
    EXPECT_TRUE(visible(ID_ROHR2));
    EXPECT_TRUE(visible(ID_VS2));
    EXPECT_FALSE(visible(ID_ROHR3));
    EXPECT_TRUE(w.menu().isChecked(CM_ROHR2ABSCHNITTE));
    EXPECT_FALSE(w.menu().isChecked(CM_ROHR1ABSCHNITT));

    pa.ucsteuer[steuer::kSectionCount] = 2;
    w.window().Daten_in_Bildschirm(pa);
    EXPECT_TRUE(visible(ID_ROHR3));
    EXPECT_TRUE(visible(ID_VS3));
    EXPECT_TRUE(w.menu().isChecked(CM_ROHR3ABSCHNITTE));

    pa.ucsteuer[steuer::kSectionCount] = 0;
    // The section count goes back to 0 first, so what is hidden and shown here comes from the
    // three-point phase alone.
    pa.ucsteuer[steuer::kThreePointPhase] = 1;
    w.window().Daten_in_Bildschirm(pa);
    EXPECT_FALSE(visible(ID_ROHR1));
    EXPECT_TRUE(visible(ID_ROHRV));
    EXPECT_TRUE(visible(ID_ROHRN));
    EXPECT_TRUE(w.menu().isChecked(CM_DREIPKTMESS));
    EXPECT_FALSE(w.menu().isChecked(CM_STANDARD));

    pa.ucsteuer[steuer::kThreePointPhase] = 0;
    pa.ucsteuer[steuer::kSoundVelocityMode] = 1;
    w.window().Daten_in_Bildschirm(pa);
    EXPECT_TRUE(visible(ID_ROHRK));
    EXPECT_TRUE(w.menu().isChecked(CM_VSCHALLMESS));
}

// testedit reports one changed field per call and clears that field's mark. Two changed fields
// therefore give true twice and then false, and a caller that needs all changes has to keep
// asking.
TEST(PipeFields, ChangeTestAsksTheFieldsOfTheLayoutInOrder) {
    StartedWindow w;
    const TParameterStruct& pa = w.pa();
    EXPECT_FALSE(w.window().testedit(pa));
    // The field is hidden in this layout, so its mark must not count as a change.
    w.window().edit(ID_ROHR2)->setModified(true);  // not part of a one-section layout
    EXPECT_FALSE(w.window().testedit(pa));
    w.window().edit(ID_ROHR1)->setModified(true);
    w.window().edit(ID_VS1)->setModified(true);
    EXPECT_TRUE(w.window().testedit(pa));  // L1; V1 keeps its mark
    EXPECT_TRUE(w.window().testedit(pa));  // V1
    EXPECT_FALSE(w.window().testedit(pa));
}

TEST(DisplayTimer, TakesChangedFieldsOverAndBlinks) {
    StartedWindow w;
    w.paint();
    const int phase = w.st().ilaufleck;
    w.window().edit(ID_ROHR1)->setText("100");
    // setText clears Qt's modified mark, so the mark is set after the text; in the other order the
    // timer would see no change.
    w.window().edit(ID_ROHR1)->setModified(true);
    // Called directly, so the test does not have to wait for the one-second timer.
    w.window().EvTimer();
    EXPECT_FLOAT_EQ(+w.pa().flaenge[0][0][0], 100.0f);
    // State 4 marks a recomputed measurement, for which Exit asks again.
    EXPECT_EQ(w.pa().ucsteuer[steuer::kSaveState], 4);
    EXPECT_NE(w.st().ilaufleck, phase);
    w.window().EvTimer();
    // Two ticks bring the blinking back to its first phase. A start value below 1 counts as 0, any
    // other as 1.
    EXPECT_EQ(w.st().ilaufleck, phase < 1 ? 0 : 1);
    // The simulated block is drawn as the yellow and green noise curves.
    const QImage& img = w.window().image();
    const TKurvenStruct& y = w.st().KgelbS;
    const TKurvenStruct& g = w.st().KgruenS;
    int yellow = 0, green = 0;
    for (int row = y.iyt; row < y.iyb; ++row) {
        yellow += test::countInRow(img, row, y.ixl, y.ixr, test::kYellowPx);
        green += test::countInRow(img, row, g.ixl, g.ixr, test::kGreenPx);
    }
    // A connected curve colours at least one pixel in each column it crosses, so the sum over the
    // rows must reach about the plot's width. Four columns are allowed for the edges.
    EXPECT_GT(yellow, y.ixend - y.ixanf - 4);
    EXPECT_GT(green, g.ixend - g.ixanf - 4);
}

// Exit closes at once for state 1 and asks for 0 and 4. After Yes it looks at the save state
// again, so a save that did not happen keeps the window open.
TEST(Exit, UnsavedMeasurementAsksFirst) {
    struct Case {
        const char* name;
        uint8_t saveState;
        int answer;
        bool asks, closes;
    };
    const Case cases[] = {
        {"saved: closes at once", 1, gui::kIdCancel, false, true},
        {"unsaved, Cancel stays", 0, gui::kIdCancel, true, false},
        {"unsaved, No closes", 0, gui::kIdNo, true, true},
        {"recomputed, No closes", 4, gui::kIdNo, true, true},
        {"unsaved, Yes without saving stays", 0, gui::kIdYes, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedWindow w;
        w.shown().clear();
        w.pa().ucsteuer[steuer::kSaveState] = c.saveState;
        w.answer(c.answer);
        bool closed = false;
        // The signal is watched because it is how the window asks its frame to close.
        QObject::connect(&w.window(), &TKWWindow::closeRequested, [&] { closed = true; });
        w.window().command(CM_ENDE);
        EXPECT_EQ(w.shown().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(w.shown()[0].caption, "Achtung !");
            EXPECT_EQ(w.shown()[0].buttons, gui::MsgButtons::YesNoCancel);
        }
        EXPECT_EQ(closed, c.closes);
    }
    // Yes saves through the save command first.
    StartedWindow w;
    w.pa().ucsteuer[steuer::kSaveState] = 0;
    w.answer(gui::kIdYes);
    bool closed = false;
    QObject::connect(&w.window(), &TKWWindow::closeRequested, [&] { closed = true; });
    // Replaces the save command by one that only sets the state to saved. That is the whole
    // difference from the last case above, where Yes left the window open.
    w.window().setCommandHandler(CM_SPEICHMESSERG, [&] { w.pa().ucsteuer[steuer::kSaveState] = 1; });
    w.window().command(CM_ENDE);
    EXPECT_TRUE(closed);
}

// Closing through the frame has to follow the same rules as Exit. Here the real save command runs,
// so the file on disk shows whether it saved.
TEST(Close, TheFramesCloseAsksAsExitDoes) {
    struct Case {
        const char* name;
        uint8_t saveState;
        int answer;
        bool chooseFile;
        bool asks, closes, saves;
    };
    const Case cases[] = {
        {"saved: closes at once", 1, gui::kIdCancel, false, false, true, false},
        {"unsaved, Cancel keeps the window", 0, gui::kIdCancel, false, true, false, false},
        {"unsaved, No closes", 0, gui::kIdNo, false, true, true, false},
        {"recomputed, No closes", 4, gui::kIdNo, false, true, true, false},
        {"unsaved, Yes saves and closes", 0, gui::kIdYes, true, true, true, true},
        {"unsaved, Yes but the save dialog cancelled stays", 0, gui::kIdYes, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartedWindow w;
        w.shown().clear();
        w.pa().ucsteuer[11] = c.saveState;
        w.answer(c.answer);
        const std::filesystem::path file = w.folder() / "closing.cor";
        // Gives the same answer for each kind of dialog: the file when the case wants to save,
        // otherwise nullopt for a cancelled dialog.
        w.window().setFileChooser([&](TKWWindow::FileDialogKind) {
            return c.chooseFile ? std::optional<std::filesystem::path>(file) : std::nullopt;
        });
        w.frame().close();
        ASSERT_EQ(w.shown().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(w.shown()[0].caption, "Achtung !");
            EXPECT_EQ(w.shown()[0].buttons, gui::MsgButtons::YesNoCancel);
        }
        EXPECT_EQ(w.frame().isVisible(), !c.closes);
        // The file may exist only in the case that chose it, so No and Cancel are also shown to
        // write nothing.
        EXPECT_EQ(std::filesystem::exists(file), c.saves);
    }
    // Exit asks once, not again when the frame then closes.
    StartedWindow w;
    w.shown().clear();
    w.pa().ucsteuer[11] = 0;
    w.answer(gui::kIdNo);
    w.window().command(CM_ENDE);
    // The frame's own close test runs after Exit has asked. The state is still unsaved after No,
    // so a second question would appear here if the first answer were not remembered.
    EXPECT_EQ(w.shown().size(), 1u);
    EXPECT_FALSE(w.frame().isVisible());
}

}  // namespace
}  // namespace lc
