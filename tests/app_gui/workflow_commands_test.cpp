// SPDX-License-Identifier: GPL-3.0-or-later
// The guided workflows in the window, offscreen, on the simulated board with
// a known delay: message boxes answered by text id, the dialogs filled through
// their controls.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cmath>
#include <cstring>

#include "records/steuer.h"
#include "dialogs/assistant.h"
#include "dialogs/gui/assistant_dialog.h"
#include "dialogs/three_point_dialogs.h"
#include "records/text_ids.h"
#include "view/colors.h"
#include "workflow_window.h"

namespace lc {
namespace {

using namespace steuer;
using test::WorkflowWindow;

// One section, entered in the window; no disturbance pause waits for a user.
void setPipe(WorkflowWindow& w, const char* length, const char* velocity) {
    w.pa().ucsteuer[kSectionCount] = 0;
    w.pa().ucsteuer[kSuppression] = kSuppressionOff;
    w.window().Daten_in_Bildschirm(w.pa());
    w.window().edit(ID_ROHR1)->setText(length);
    w.window().edit(ID_VS1)->setText(velocity);
}

bool shown(WorkflowWindow& w, int edit) { return w.window().edit(edit)->isVisibleTo(&w.window()); }

// A source 20 m from channel 1 on a 100 m stretch at 1000 m/s: the noise
// needs 20 ms to channel 1 and 80 ms to channel 2, so channel 2 hears it
// 60 ms later. Measured with V1 = 500 m/s, the velocity at the peak is
// (2 Lk - L1) / delay.
TEST(SoundVelocityCommand, TheVelocityOfTheSourcesDelayIsOffered) {
    WorkflowWindow w("[Scenario]\nDelay=0.06\nSeed=2\n");
    ASSERT_EQ(w.pa().ucsteuer[kBoardStatus], 3);
    w.answers[text::kSoundVelocityOfferExplanation] = {gui::kIdNo};
    w.window().command(CM_VSCHALLMESS);
    setPipe(w, "100", "500");
    EXPECT_EQ(w.asked, std::vector<int>{text::kSoundVelocityOfferExplanation});
    EXPECT_EQ(+w.pa().ucsteuer[kSoundVelocityMode], 1);
    EXPECT_TRUE(w.menu().isChecked(CM_VSCHALLMESS));
    EXPECT_FALSE(w.menu().isChecked(CM_STANDARD));
    ASSERT_TRUE(shown(w, ID_ROHRK));

    w.window().edit(ID_ROHRK)->setText("20");
    w.asked.clear();
    w.answers[text::kSoundVelocityAdoptWithValue] = {gui::kIdYes};
    w.start();
    ASSERT_EQ(w.asked, std::vector<int>{text::kSoundVelocityAdoptWithValue});
    const TParameterStruct& pa = w.pa();
    EXPECT_EQ(+pa.fleckkuenst[0], 20.0f);
    const double fs = pa.frechfreq, delay = 0.06;
    const double oneSample = 60.0 / (delay - 1.0 / fs) - 60.0 / delay;
    EXPECT_NEAR(pa.fvschall[0][0][0], 1000.0, oneSample);
    EXPECT_NEAR(-w.st().ergebnisStruct.fkkfdelth[0][0], delay, 1.0 / fs);
    // The mode stays on for the next measurement.
    EXPECT_EQ(+pa.ucsteuer[kSoundVelocityMode], 1);
}

TEST(SoundVelocityCommand, GuidedStartShowsTheExplanationAndCancelKeepsTheStandard) {
    WorkflowWindow w("");
    setPipe(w, "100", "500");
    w.onDialog = [](QDialog& d, int) { WorkflowWindow::press(d, gui::kIdOk); };
    w.answers[text::kSoundVelocityOfferExplanation] = {gui::kIdYes};
    w.answers[text::kSoundVelocityShownUsable] = {gui::kIdCancel};
    w.window().command(CM_VSCHALLMESS);
    EXPECT_EQ(w.dialogsSeen, std::vector<std::string>{"lc::TKWVSchallMessDlg"});
    EXPECT_EQ(w.asked, (std::vector<int>{text::kSoundVelocityOfferExplanation, text::kSoundVelocityShownUsable}));
    EXPECT_EQ(+w.pa().ucsteuer[kSoundVelocityMode], 0);
    EXPECT_TRUE(w.menu().isChecked(CM_STANDARD));
    EXPECT_FALSE(shown(w, ID_ROHRK));

    // With two sections only the operating error is shown.
    w.asked.clear();
    w.pa().ucsteuer[kSectionCount] = 1;
    w.window().command(CM_VSCHALLMESS);
    EXPECT_EQ(w.asked, std::vector<int>{text::kSoundVelocityOneSectionOnly});
    EXPECT_TRUE(w.menu().isChecked(CM_STANDARD));
}

// The three-point dialogs as a user fills them: v1 = 800, L1 = 100 m, the
// green sensor moved, ***L = 80 m; before the second run the board plays the
// delay of the new stretch.
void fillThreePointDialogs(WorkflowWindow& w, const std::string& secondScenario) {
    w.onDialog = [&w, secondScenario](QDialog& d, int) {
        const std::string kind = d.metaObject()->className();
        if (kind == "lc::TKWDreiPktMess2Dlg") WorkflowWindow::setField(d, three_point_ids::kVelocityField, "800");
        if (kind == "lc::TKWDreiPktMess3Dlg") WorkflowWindow::setField(d, three_point_ids::kLengthField, "100");
        if (kind == "lc::TKWDreiPktMessDlg") WorkflowWindow::press(d, three_point_ids::kGreenChannel);
        if (kind == "lc::TKWDreiPktMess1Dlg") {
            WorkflowWindow::setField(d, three_point_ids::kNewLengthField, "80");
            w.setScenario(secondScenario);
        }
        WorkflowWindow::press(d, gui::kIdOk);
    };
}

// The leak 30 m from channel 1, 1000 m/s: over L1 = 100 m channel 2 hears it
// 40 ms after channel 1; with the green sensor at 80 m, 20 ms after.
TEST(ThreePointCommand, MovedSensorGivesTheLeakAndTheVelocityOfBothPeaks) {
    WorkflowWindow w("[Scenario]\nDelay=0.04\nSeed=3\n");
    ASSERT_EQ(w.pa().ucsteuer[kBoardStatus], 3);
    setPipe(w, "100", "999");
    fillThreePointDialogs(w, "[Scenario]\nDelay=0.02\nSeed=4\n");
    w.answers[text::kThreePointUseShownAsFirst] = {gui::kIdNo};
    w.answers[text::kThreePointMovedChannel] = {gui::kIdNo};  // the velocity is not taken over
    w.window().command(CM_DREIPKTMESS);

    EXPECT_EQ(w.dialogsSeen, (std::vector<std::string>{"lc::TKWDreiPktMess2Dlg", "lc::TKWDreiPktMess3Dlg",
                                                       "lc::TKWDreiPktMessDlg", "lc::TKWDreiPktMess1Dlg"}));
    EXPECT_EQ(w.asked, (std::vector<int>{text::kThreePointUseShownAsFirst, text::kThreePointContinueFirst,
                                         text::kThreePointMoveAChannel, text::kThreePointContinueSecond,
                                         text::kThreePointMovedChannel}));
    const TParameterStruct& pa = w.pa();
    const TErgebnisStruct& er = w.st().ergebnisStruct;
    EXPECT_EQ(+pa.ucsteuer[kThreePointPhase], kThreePointMovedGreen);
    EXPECT_EQ(+pa.ucsteuer[kThreePointStep], kStepSecondRunning);
    EXPECT_EQ(+pa.ucsteuer[kRunState], kRunFromFile);
    EXPECT_EQ(+pa.fvschall[0][0][0], 800.0f);

    // The two peaks, and from them the velocity and the position of a leak
    // between the sensors both times (the green sensor moved).
    const double a = er.fkkfdelt3pkt[0], b = er.fkkfdelt3pkt[1], l1 = 100, l2 = 80;
    EXPECT_NEAR(a, -0.04, 2.0 / pa.frechfreq);
    EXPECT_NEAR(b, -0.02, 2.0 / pa.frechfreq);
    EXPECT_EQ(+pa.ucsteuer[kThreePointOutcome], 2);
    EXPECT_NEAR(er.fvschall3pkt, (l2 - l1) / (a - b), 1e-2);
    EXPECT_NEAR(er.fd1n, (l2 * a - l1 * b) / (2 * (a - b)), 1e-3);
    EXPECT_NEAR(er.fd2n, l2 - er.fd1n, 1e-3);
    EXPECT_NEAR(er.fvschall3pkt, 1000.0, 1000.0 * (2.0 / pa.frechfreq) / 0.02);
    EXPECT_NEAR(er.fd1n, 30.0, 1.0);

    // The three-point layout and result stay.
    EXPECT_TRUE(w.menu().isChecked(CM_DREIPKTMESS));
    EXPECT_FALSE(w.menu().isChecked(CM_STANDARD));
    EXPECT_TRUE(shown(w, ID_ROHRV));
    EXPECT_TRUE(shown(w, ID_ROHRN));
    EXPECT_FALSE(shown(w, ID_ROHR1));
    EXPECT_EQ(w.window().edit(ID_ROHRN)->text(), "80");
    EXPECT_FALSE(w.menu().isEnabled(CM_FORTSETZEN));

    // The standard measurement takes ***L as the stretch.
    w.window().command(CM_STANDARD);
    EXPECT_EQ(+w.pa().flaenge[0][0][0], 80.0f);
    EXPECT_TRUE(w.menu().isChecked(CM_STANDARD));
    EXPECT_TRUE(shown(w, ID_ROHR1));
    EXPECT_EQ(w.window().edit(ID_ROHR1)->text(), "80");
}

TEST(ThreePointCommand, YesToTheFirstQuestionSkipsTheFirstRun) {
    WorkflowWindow w("");
    w.scriptBlocks({});
    setPipe(w, "20", "1000");
    fillThreePointDialogs(w, "");
    w.answers[text::kThreePointUseShownAsFirst] = {gui::kIdYes};
    w.window().command(CM_DREIPKTMESS);
    EXPECT_EQ(w.log.runsStarted, 1);
    EXPECT_EQ(w.asked[0], text::kThreePointUseShownAsFirst);
    EXPECT_EQ(w.asked[1], text::kThreePointMoveAChannel);
    EXPECT_EQ(w.dialogsSeen, (std::vector<std::string>{"lc::TKWDreiPktMessDlg", "lc::TKWDreiPktMess1Dlg"}));
}

TEST(ThreePointCommand, CancelStopAndCloseLeaveTheStandardMeasurement) {
    struct Case {
        const char* name;
        std::function<void(WorkflowWindow&)> script;
        int runs;
    };
    const Case cases[] = {
        {"Cancel on the first question",
         [](WorkflowWindow& w) { w.answers[text::kThreePointUseShownAsFirst] = {gui::kIdCancel}; }, 0},
        {"Cancel in the length dialog",
         [](WorkflowWindow& w) {
             w.onDialog = [](QDialog& d, int index) {
                 WorkflowWindow::press(d, index == 0 ? gui::kIdOk : gui::kIdCancel);
             };
         },
         0},
        {"Stop in the first run, Cancel on moving a channel",
         [](WorkflowWindow& w) {
             w.onPump = [&w] {
                 if (w.st().ilauf == 3 && w.st().bshowstop)
                     QMetaObject::invokeMethod(
                         &w.window(), [&w] { w.window().command(CM_STOP); }, Qt::QueuedConnection);
             };
             w.answers[text::kThreePointMoveAChannel] = {gui::kIdCancel};
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkflowWindow w("");
        w.scriptBlocks({});
        setPipe(w, "20", "1000");
        fillThreePointDialogs(w, "");
        w.answers[text::kThreePointUseShownAsFirst] = {gui::kIdNo};
        c.script(w);
        w.window().command(CM_DREIPKTMESS);
        EXPECT_EQ(w.log.runsStarted, c.runs);
        EXPECT_EQ(+w.pa().ucsteuer[kThreePointPhase], kThreePointOff);
        EXPECT_EQ(+w.pa().ucsteuer[kThreePointStep], kStepNotStarted);
        EXPECT_TRUE(w.menu().isChecked(CM_STANDARD));
        EXPECT_FALSE(w.menu().isChecked(CM_DREIPKTMESS));
        EXPECT_TRUE(shown(w, ID_ROHR1));
        EXPECT_FALSE(shown(w, ID_ROHRV));
        EXPECT_TRUE(w.menu().isEnabled(CM_START));
        if (c.runs) {
            // The stopped measurement is kept.
            EXPECT_EQ(+w.pa().imittelungen, 4);
            EXPECT_EQ(+w.pa().ucsteuer[kRunState], kRunStopped);
        }
    }
}

TEST(ThreePointCommand, ClosingTheWindowInTheFirstRunEndsTheWorkflowThenAsksToSave) {
    WorkflowWindow w("");
    w.scriptBlocks({});
    setPipe(w, "20", "1000");
    fillThreePointDialogs(w, "");
    w.answers[text::kThreePointUseShownAsFirst] = {gui::kIdNo};
    bool closeTried = false;
    w.onPump = [&] {
        if (w.st().ilauf == 3 && !closeTried) {
            closeTried = true;
            w.frame().close();
        }
    };
    w.window().command(CM_DREIPKTMESS);
    EXPECT_TRUE(closeTried);
    EXPECT_TRUE(w.frame().isVisible());
    EXPECT_EQ(+w.pa().ucsteuer[kThreePointPhase], kThreePointOff);
    EXPECT_EQ(+w.pa().imittelungen, 4);
    // No question of the workflow after the run; the close goes on through Exit.
    EXPECT_EQ(w.asked, std::vector<int>{text::kThreePointUseShownAsFirst});
    QApplication::processEvents();
    EXPECT_EQ(w.asked, (std::vector<int>{text::kThreePointUseShownAsFirst, text::kNotSaved}));
    EXPECT_FALSE(w.frame().isVisible());
}

TEST(ThreePointCommand, ClosingTheWindowAtAQuestionCancelsTheRestThenAsksToSave) {
    WorkflowWindow w("");
    w.scriptBlocks({});
    setPipe(w, "20", "1000");
    fillThreePointDialogs(w, "");
    w.answers[text::kThreePointUseShownAsFirst] = {gui::kIdNo};
    // The window is closed while the question to move a channel is open; the user then answers OK.
    auto presenter = [&w](const gui::MessageRequest& r) {
        const int id = WorkflowWindow::textIdOf(r.text);
        w.asked.push_back(id);
        if (id == text::kThreePointMoveAChannel) {
            w.frame().close();
            EXPECT_TRUE(w.frame().isVisible());
            return int(gui::kIdOk);
        }
        return int(gui::kIdNo);
    };
    w.window().messages().setPresenter(presenter);
    w.window().command(CM_DREIPKTMESS);
    // The channel dialog was not opened: the workflow gave up at once.
    EXPECT_EQ(w.dialogsSeen, (std::vector<std::string>{"lc::TKWDreiPktMess2Dlg", "lc::TKWDreiPktMess3Dlg"}));
    EXPECT_EQ(w.pa().ucsteuer[kThreePointPhase], kThreePointOff);
    EXPECT_EQ(w.pa().ucsteuer[kThreePointStep], kStepNotStarted);
    EXPECT_EQ(+w.pa().imittelungen, 16);
    QApplication::processEvents();
    EXPECT_EQ(w.asked.back(), text::kNotSaved);
    EXPECT_FALSE(w.frame().isVisible());
}

TEST(FrequencyAnalysisCommand, TakesBandAndCurveAndKeepsThePipeAsEntered) {
    WorkflowWindow w("");
    w.scriptBlocks({});
    setPipe(w, "20", "1000");
    w.start();
    // Pipe data entered after the run.
    TParameterStruct& pa = w.pa();
    pa.flaenge[0][0][0] = 33.0f;
    pa.fvschall[0][0][0] = 777.0f;
    pa.frohrdn[0][0][0] = 250.0f;
    pa.crohrmat[0][0][0] = 3;
    pa.fleckkuenst[0] = 4.0f;
    const TParameterStruct before = pa;
    w.window().command(CM_FREQUENZANALYSE);
    EXPECT_EQ(std::memcmp(pa.flaenge, before.flaenge, sizeof pa.flaenge), 0);
    EXPECT_EQ(std::memcmp(pa.fvschall, before.fvschall, sizeof pa.fvschall), 0);
    EXPECT_EQ(std::memcmp(pa.frohrdn, before.frohrdn, sizeof pa.frohrdn), 0);
    EXPECT_EQ(std::memcmp(pa.crohrmat, before.crohrmat, sizeof pa.crohrmat), 0);
    EXPECT_EQ(+pa.fleckkuenst[0], 4.0f);
    // The chosen band, window and curve are shown.
    const float* best = w.st().fbewertkkfopt;
    EXPECT_EQ(+pa.iculispec, int32_t(best[bewert::kBandLow]));
    EXPECT_EQ(+pa.icurespec, int32_t(best[bewert::kBandHigh]));
    EXPECT_EQ(+pa.ucsteuer[kWindow], int32_t(best[bewert::kWindow]) != 0 ? 1 : 0);
    const bool top = int32_t(best[bewert::kCurve]) != 0;
    EXPECT_EQ(+pa.ucsteuer[kShowCorrelation], top ? 0 : 1);
    EXPECT_EQ(+pa.ucsteuer[kShowTop], top ? 1 : 0);
    EXPECT_EQ(w.menu().isChecked(CM_KORRELATION), !top);
    EXPECT_EQ(w.menu().isChecked(CM_TOPFUNKTION), top);
    // The chosen curve's cursor is the solid one.
    EXPECT_EQ(+w.st().KkkfS.pecu, top ? Pen1Dotrot : Pen2Solrot);
    EXPECT_EQ(+w.st().KtopS.pecu, top ? Pen2Solrot : Pen1Dotrot);
    EXPECT_GT(+pa.icurespec, +pa.iculispec);
    // The menus as before.
    EXPECT_TRUE(w.menu().isPositionEnabled(kMenuDatei));
    EXPECT_TRUE(w.menu().isEnabled(CM_START));
    EXPECT_TRUE(w.menu().isEnabled(CM_FORTSETZEN));
    EXPECT_FALSE(w.menu().isEnabled(CM_STOP));
}

TEST(AssistantCommands, StepsThenTheAssistantsMeasurementThenAllMenusBack) {
    WorkflowWindow w("");
    w.scriptBlocks({});
    setPipe(w, "20", "1000");
    bool refusedEarly = false, refusedAfterCheck = false;
    w.onDialog = [&](QDialog& d, int) {
        auto* a = qobject_cast<TKWAssistentDlg*>(&d);
        if (!a) {
            // The protocol and the pipe data opened from the assistant: cancelled.
            WorkflowWindow::press(d, gui::kIdCancel);
            return;
        }
        WorkflowWindow::press(d, gui::kIdOk);
        refusedEarly = d.result() != QDialog::Accepted && a->due() == 0;
        for (int id : {assistant_ids::kOk1, assistant_ids::kOk2, assistant_ids::kOk3}) WorkflowWindow::press(d, id);
        EXPECT_EQ(a->due(), 3);
        WorkflowWindow::press(d, assistant_ids::kCheck);  // back to step 1
        WorkflowWindow::press(d, gui::kIdOk);
        refusedAfterCheck = d.result() != QDialog::Accepted;
        for (int id : {assistant_ids::kProtocol, assistant_ids::kOneSection, assistant_ids::kPipeData})
            WorkflowWindow::press(d, id);
        WorkflowWindow::press(d, gui::kIdOk);
    };
    w.window().command(CM_ASSISTART);
    EXPECT_TRUE(refusedEarly);
    EXPECT_TRUE(refusedAfterCheck);
    // The protocol and the pipe data were opened from steps 1 and 3.
    EXPECT_EQ(w.dialogsSeen,
              (std::vector<std::string>{"lc::TKWAssistentDlg", "lc::TKWMessprotokollDlg", "lc::TKWRohrdatenDlg"}));
    ASSERT_EQ(w.pa().ucsteuer[kAssistant], kAssistantMeasure);
    EXPECT_FALSE(w.menu().isEnabled(CM_ASSISTART));
    EXPECT_TRUE(w.menu().isEnabled(CM_ASSIEND));

    // The display timer asks for the assistant's measurement.
    w.window().EvTimer();
    QApplication::processEvents();
    EXPECT_EQ(w.log.runsStarted, 1);
    EXPECT_EQ(+w.pa().ucsteuer[kAssistant], kAssistantDone);
    for (int p = 0; p < w.menu().positionCount(); ++p)
        EXPECT_EQ(w.menu().isPositionEnabled(p), p == kMenuAssistent || p == kMenuHilfe) << p;
    EXPECT_FALSE(w.menu().isEnabled(CM_START));
    EXPECT_FALSE(w.menu().isEnabled(CM_FORTSETZEN));
    EXPECT_FALSE(w.window().button(ID_VERSTGELBPLUS)->isVisibleTo(&w.window()));

    // Yes to the save question saves, although the Datei menu is still grayed.
    w.asked.clear();
    w.answers[text::kNotSaved] = {gui::kIdYes};
    const std::filesystem::path saved = w.folder() / "assistant.cor";
    std::vector<TKWWindow::FileDialogKind> chooserAsked;
    w.window().setFileChooser([&](TKWWindow::FileDialogKind kind) {
        chooserAsked.push_back(kind);
        return std::optional<std::filesystem::path>(saved);
    });
    w.window().command(CM_ASSIEND);
    EXPECT_EQ(w.asked, std::vector<int>{text::kNotSaved});
    EXPECT_EQ(chooserAsked, std::vector<TKWWindow::FileDialogKind>{TKWWindow::FileDialogKind::Save});
    EXPECT_GT(std::filesystem::file_size(saved), 0u);
    EXPECT_EQ(+w.pa().ucsteuer[kSaveState], kSaved);
    // Every menu again; of the commands on the bar Continue and Stop stay grayed.
    for (int p = 0; p < w.menu().positionCount(); ++p)
        EXPECT_EQ(w.menu().isPositionEnabled(p), p != kMenuFortsetzen && p != kMenuStop) << p;
    EXPECT_TRUE(w.menu().isEnabled(CM_START));
    EXPECT_FALSE(w.menu().isEnabled(CM_FORTSETZEN));
    EXPECT_FALSE(w.menu().isEnabled(CM_STOP));
    EXPECT_TRUE(w.menu().isEnabled(CM_ASSISTART));
    EXPECT_FALSE(w.menu().isEnabled(CM_ASSIEND));
    EXPECT_TRUE(w.window().button(ID_VERSTGELBPLUS)->isVisibleTo(&w.window()));
}

TEST(AssistantCommands, CancelChangesNothingAndLeavesEndDisabled) {
    WorkflowWindow w("");
    setPipe(w, "20", "1000");
    w.window().Bildschirm_in_Rohrdaten();
    const TParameterStruct before = w.pa();
    w.onDialog = [](QDialog& d, int) {
        WorkflowWindow::press(d, assistant_ids::kOk1);
        WorkflowWindow::press(d, assistant_ids::kThreeSections);  // three sections chosen, then cancelled
        WorkflowWindow::press(d, gui::kIdCancel);
    };
    w.window().command(CM_ASSISTART);
    EXPECT_EQ(std::memcmp(&w.pa(), &before, sizeof before), 0);
    EXPECT_FALSE(w.menu().isEnabled(CM_ASSIEND));
    EXPECT_TRUE(w.menu().isEnabled(CM_ASSISTART));
}

}  // namespace
}  // namespace lc
