// SPDX-License-Identifier: GPL-3.0-or-later
// Start, Continue and Stop driven through the window's commands, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>

#include "acq/board_models.h"
#include "run_window.h"

namespace lc {
namespace {

using test::RunWindow;

bool contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

TEST(RunCommands, NewRunRedrawsPerBatchAndContinueDoublesThePasses) {
    RunWindow w;
    w.scriptBlocks({});
    // The command state inside the run, seen from its pump.
    bool checked = false;
    w.onPump = [&] {
        if (checked) return;
        checked = true;
        EXPECT_FALSE(w.menu().isPositionEnabled(kMenuDatei));
        EXPECT_FALSE(w.menu().isPositionEnabled(kMenuEinstellungen));
        EXPECT_FALSE(w.menu().isEnabled(CM_START));
        EXPECT_FALSE(w.menu().isEnabled(CM_FORTSETZEN));
        EXPECT_TRUE(w.menu().isEnabled(CM_STOP));
        // Start and Continue chosen during the run start nothing more.
        w.window().command(CM_START);
        w.window().command(CM_FORTSETZEN);
        // Nor does any other command reach the records of the run.
        const uint8_t shown = w.pa().ucsteuer[steuer::kShowCorrelation];
        w.window().command(CM_KORRELATION);
        EXPECT_EQ(+w.pa().ucsteuer[steuer::kShowCorrelation], shown);
    };
    w.start();
    EXPECT_TRUE(checked);
    EXPECT_EQ(w.log.runsStarted, 1);
    EXPECT_EQ(w.log.batches, (std::vector<int32_t>{2, 4, 8, 12, 16}));
    EXPECT_EQ(w.log.evaluations, (std::vector<int32_t>{2, 4, 8, 12}));
    EXPECT_EQ(+w.pa().imittelungen, 16);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kRunState], 3);
    EXPECT_EQ(+w.st().PmessdauS.fnormadd, 16.0f);
    // Idle again: everything offered but Stop.
    EXPECT_TRUE(w.menu().isPositionEnabled(kMenuDatei));
    EXPECT_TRUE(w.menu().isEnabled(CM_START));
    EXPECT_TRUE(w.menu().isEnabled(CM_FORTSETZEN));
    EXPECT_FALSE(w.menu().isEnabled(CM_STOP));

    struct Step {
        int32_t target;
        std::vector<int32_t> batches;
    };
    const Step steps[] = {{32, {24, 32}}, {64, {40, 48, 56, 64}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.target);
        w.log = {};
        w.window().command(CM_FORTSETZEN);
        EXPECT_EQ(w.log.runsStarted, 1);
        EXPECT_EQ(+w.st().palaS.imitwertlauf, s.target);
        EXPECT_EQ(+w.pa().imittelungen, s.target);
        EXPECT_EQ(w.log.batches, s.batches);
        // The correlation is left out while no more than two passes remain.
        for (int32_t e : w.log.evaluations) EXPECT_LT(e, s.target - 2);
        EXPECT_EQ(+w.st().PmessdauS.fnormfak, float(s.target / 2));
    }
}

TEST(RunCommands, StopDuringAPassFinishesItAndContinueDoublesFromThere) {
    RunWindow w;
    w.scriptBlocks({});
    std::vector<gui::DrawnText> texts;
    w.window().setTextLog(&texts);
    // The Stop arrives as a posted command, served by the run's own pump.
    w.onPump = [&] {
        if (w.st().ilauf == 5 && w.st().bshowstop)
            QMetaObject::invokeMethod(
                &w.window(), [&] { w.window().command(CM_STOP); }, Qt::QueuedConnection);
    };
    w.start();
    EXPECT_EQ(w.st().ilauf, 6);
    EXPECT_EQ(+w.pa().imittelungen, 6);  // the stopped pass was still added
    EXPECT_EQ(+w.st().palaS.imitwertlauf, 6);
    EXPECT_TRUE(contains(w.log.statuses, kStatusStopping));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const gui::DrawnText& t) {
        return t.text.find("Die Messung wurde gestoppt. Bitte warten!") != std::string::npos;
    }));
    EXPECT_TRUE(w.menu().isEnabled(CM_FORTSETZEN));
    w.window().setTextLog(nullptr);
    w.onPump = {};
    w.window().command(CM_FORTSETZEN);
    EXPECT_EQ(+w.pa().imittelungen, 12);
}

TEST(RunCommands, DisturbancePauses) {
    constexpr float kPower = 1e-3f;
    struct Case {
        const char* name;
        uint8_t suppression;  // ucsteuer[steuer::kSuppression]
        int disturbedBlock;
        float p1, p2;
        bool userContinues;  // Continue chosen in the pause
        int expectedStatus;
        int expectedBlocks;  // blocks read by the passes, discarded ones included
    };
    const Case cases[] = {
        {"manual, Continue chosen", 0, 5, 10 * kPower, kPower, true, kStatusDisturbancePause, 16},
        {"manual, the disturbance ends by itself", 0, 5, 10 * kPower, kPower, false, kStatusDisturbancePause, 17},
        {"automatic, channel 2 only", 1, 5, kPower, 10 * kPower, false, kStatusDisturbanceWait, 17},
        {"off: every block is taken", 2, 5, 10 * kPower, 10 * kPower, false, kStatusRunning, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunWindow w;
        w.pa().ucsteuer[steuer::kSuppression] = c.suppression;
        w.pa().fleistgelbvor = w.pa().fleistgruenvor = kPower;
        float greenHighBefore = 0, yellowHighBefore = 0;
        w.scriptBlocks([&](int n, TParameterStruct& pa) {
            if (n == c.disturbedBlock) {
                yellowHighBefore = w.st().fgelbhoch;
                greenHighBefore = w.st().fgruenhoch;
            }
            // The manual pause ends only by Continue while the disturbance lasts.
            const bool disturbed = n == c.disturbedBlock || (c.userContinues && n == c.disturbedBlock + 1);
            w.setInputPowers(pa, disturbed ? c.p1 : kPower, disturbed ? c.p2 : kPower);
        });
        bool pausedState = false, continued = false;
        w.onPump = [&] {
            if (w.st().istoerfort != 1 || c.suppression != 0) return;
            pausedState = true;
            EXPECT_TRUE(w.menu().isEnabled(CM_FORTSETZEN));
            EXPECT_FALSE(w.menu().isEnabled(CM_STOP));
            if (c.userContinues && !continued) {
                continued = true;
                w.window().command(CM_FORTSETZEN);
            }
        };
        w.start();
        EXPECT_EQ(+w.pa().imittelungen, 16);
        EXPECT_EQ(w.blocksRead, c.expectedBlocks);
        EXPECT_TRUE(contains(w.log.statuses, c.expectedStatus));
        EXPECT_EQ(pausedState, c.suppression == 0);
        EXPECT_EQ(continued, c.userContinues);
        if (c.suppression == 1) {
            // Only the green thresholds rose.
            EXPECT_GT(w.st().fgruenhoch, greenHighBefore);
            EXPECT_EQ(w.st().fgelbhoch, yellowHighBefore);
        }
        EXPECT_EQ(w.st().istoerfort, 0);
        EXPECT_TRUE(w.menu().isEnabled(CM_START));
    }
}

TEST(RunCommands, AutomaticFilteringEndsWithOneCurveShown) {
    RunWindow w;
    w.scriptBlocks({});
    w.pa().ucsteuer[steuer::kAutoFilter] = 1;
    w.pa().ucsteuer[steuer::kShowCorrelation] = w.pa().ucsteuer[steuer::kShowTop] = 1;
    w.start();
    const auto& u = w.pa().ucsteuer;
    EXPECT_EQ((u[31] != 0) + (u[32] != 0), 1);
    EXPECT_EQ(u[8], u[32] ? 1 : 0);
    EXPECT_EQ(u[33], 1);
    EXPECT_EQ(u[34] + u[35] + u[36], 0);
    EXPECT_EQ(w.menu().isChecked(CM_KORRELATION), u[31] != 0);
    EXPECT_EQ(w.menu().isChecked(CM_TOPFUNKTION), u[32] != 0);
}

TEST(RunCommands, VelocityRunAsksThroughTheMessageBox) {
    for (int answer : {gui::kIdYes, gui::kIdNo}) {
        SCOPED_TRACE(answer);
        RunWindow w;
        w.scriptBlocks({});
        w.pa().ucsteuer[steuer::kSoundVelocityMode] = 1;
        w.shown().clear();
        w.answer(answer);
        const float before = w.pa().fvschall[0][0][0];
        w.start();
        ASSERT_EQ(w.shown().size(), 1u);
        const gui::MessageRequest& m = w.shown()[0];
        EXPECT_EQ(m.caption, "Messung der Schallgeschwindigkeit");
        const float vb = w.st().ergebnisStruct.fvschallberech[0][w.pa().ucsteuer[steuer::kResultCurve] * 2 +
                                                                 w.pa().ucsteuer[steuer::kAutoFilter]];
        const bool plausible = vb > 150.0f && vb < 2000.0f;
        EXPECT_EQ(m.buttons, plausible ? gui::MsgButtons::YesNo : gui::MsgButtons::Ok);
        EXPECT_EQ(+w.pa().fvschall[0][0][0], plausible && answer == gui::kIdYes ? vb : before);
    }
}

TEST(RunCommands, ClosingDuringARunStopsItAndAsksBeforeClosing) {
    RunWindow w;
    w.scriptBlocks({});
    w.answer(gui::kIdNo);
    w.shown().clear();
    bool closeTried = false;
    w.onPump = [&] {
        if (w.st().ilauf == 3 && !closeTried) {
            closeTried = true;
            w.frame().close();
            EXPECT_TRUE(w.frame().isVisible());  // not while the run goes on
        }
    };
    w.start();
    EXPECT_TRUE(closeTried);
    // The pass under way was finished and the run's records kept.
    EXPECT_EQ(w.st().ilauf, 4);
    EXPECT_EQ(+w.pa().imittelungen, 4);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kRunState], 3);
    // The close goes on through Exit, which asks about the unsaved measurement.
    QApplication::processEvents();
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_EQ(w.shown()[0].caption, "Achtung !");
    EXPECT_FALSE(w.frame().isVisible());
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

TEST(RunCommands, StopAtTheLargestTransformTakesEffectWithinOnePass) {
    test::RunWindow w;
    w.scriptBlocks({});
    // The longest stretch at the slowest velocity needs the largest transform.
    w.pa().ucsteuer[steuer::kSectionCount] = 0;
    w.pa().ucsteuer[steuer::kManualSampling] = 0;
    w.window().Daten_in_Bildschirm(w.pa());
    w.window().edit(ID_ROHR1)->setText("3000");
    w.window().edit(ID_VS1)->setText("150");
    int pumps = 0;
    w.onPump = [&] {
        if (++pumps == 1)
            QMetaObject::invokeMethod(
                &w.window(), [&] { w.window().command(CM_STOP); }, Qt::QueuedConnection);
    };
    w.start();
    EXPECT_EQ(+w.st().palaS.uiberechpkte, 131072u);
    EXPECT_EQ(w.st().ilauf, 1);
    EXPECT_EQ(+w.pa().imittelungen, 1);
    EXPECT_TRUE(w.menu().isEnabled(CM_START));
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

// The simulated board's own scenario: channel 2 hears the leak 0.01 s after
// channel 1, which is no whole number of kept samples; the window's run
// finds it within one sample.
TEST(RunCommands, TheSimulatedBoardsLeakIsFoundAtItsDelay) {
    test::RunWindow w(test::RunWindow::readyBoard);
    ASSERT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    w.pa().ucsteuer[steuer::kSuppression] = steuer::kSuppressionOff;  // no disturbance pause waits for a user
    w.start();
    const float fs = w.pa().frechfreq;
    EXPECT_NEAR(w.st().ergebnisStruct.fkkfdelth[0][0], -0.01f, 1.0f / fs);
}

}  // namespace
}  // namespace lc
