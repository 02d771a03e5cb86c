// SPDX-License-Identifier: GPL-3.0-or-later
// The commands around the settings dialogs in the window: the copy paS taken
// over only on OK, the display timer resting while a dialog is open, the
// section count with its check marks, edit fields and result, the refusal of
// more sections in a workflow, and marks that a click cannot flip.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <fstream>

#include "dialogs/gui/dialog_controls.h"
#include "dialogs/gui/parameters_dialog.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/gui/velocity_table_dialog.h"
#include "dialogs/parameters.h"
#include "dialogs/pipe_data.h"
#include "dialogs/protocol.h"
#include "dialogs/velocity_table.h"
#include "cli_result.h"
#include "run_window.h"
#include "tests/support/dialog_controls.h"
#include "view/language_vocabulary.h"

namespace lc {
namespace {

using namespace steuer;
using test::RunWindow;
using test::StartedWindow;
namespace fs = std::filesystem;

using test::jsonNumber;
using test::runCli;

void retype(QDialog& d, int id, const QString& text) { test::retype(d, id, text); }
void press(QDialog& d, int id) { test::click(d, id); }

// A failed ASSERT in this helper returns only from the helper, before the null cell is clicked.
// The dialog script that called it goes on, so the test still runs to its end and reports the
// failure.
void clickCell(QDialog& d, int material, int diameter) {
    QWidget* cell = gui::findControl(d, tableCellControl({material, diameter}));
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
}

// Records each dialog run and lets the test work it; `work` returns the result.
struct DialogScript {
    // A test that sets no `work` of its own gets every dialog cancelled.
    std::function<int(QDialog&)> work = [](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    };
    std::vector<std::string> opened;
    // Filled together with `opened`, before `work` runs: entry i tells whether the display timer
    // was running when dialog i came up.
    std::vector<bool> timerActive;
    // The presenter holds the addresses of this script and of the window, so the script must stay
    // where it is once attached. `work` is looked up at each dialog, which lets a test replace it
    // between two commands. The dialog is shown and then worked in the same call, and what `work`
    // returns stands for the dialog's result.
    void attach(TKWWindow& w) {
        w.modalDialogs().setPresenter([this, &w](QDialog& d) {
            opened.push_back(d.objectName().toStdString());
            timerActive.push_back(w.displayTimer().isActive());
            d.show();
            return work(d);
        });
    }
};

// The same three edits are made twice, ended first by Cancel and then by OK, so only the closing
// button can account for the difference in the records.
TEST(SettingsCommands, ParametersTakenOverOnlyOnOk) {
    StartedWindow w;
    DialogScript script;
    script.attach(w.window());
    // Both start values differ from what the script chooses; otherwise edits leaking through
    // Cancel would go unnoticed.
    w.pa().ucsteuer[kKind] = kKindCross;
    w.pa().ucsteuer[kManualSampling] = 0;
    script.work = [](QDialog& d) {
        press(d, parameter_ids::kAutoCorrelation1);
        press(d, parameter_ids::kSamplingManual);
        retype(d, parameter_ids::kFrequencyField, "3000");
        press(d, gui::kIdCancel);
        return d.result();
    };
    // Started by hand so that the pause can be seen: inactive while the dialog is up, active
    // afterwards with the same 1000 ms interval.
    w.window().displayTimer().start(1000);
    w.window().command(CM_PARAMETER);
    // Has to be an ASSERT, because the next line reads entry 0 of the list filled alongside.
    ASSERT_EQ(script.opened, std::vector<std::string>{"TKWParameterDlg"});
    EXPECT_FALSE(script.timerActive[0]);
    EXPECT_TRUE(w.window().displayTimer().isActive());
    EXPECT_EQ(w.window().displayTimer().interval(), 1000);
    // The unary plus hands gtest a copy instead of a reference to the record's field, and a byte
    // is printed as a number.
    EXPECT_EQ(+w.pa().ucsteuer[kKind], kKindCross);

    script.work = [](QDialog& d) {
        press(d, parameter_ids::kAutoCorrelation1);
        press(d, parameter_ids::kSamplingManual);
        retype(d, parameter_ids::kFrequencyField, "3000");
        press(d, gui::kIdOk);
        return d.result();
    };
    w.window().command(CM_PARAMETER);
    // The command leaves the timer running again, so it is stopped before the records are read.
    w.window().displayTimer().stop();
    EXPECT_EQ(+w.pa().ucsteuer[kKind], kKindAuto1);
    EXPECT_EQ(+w.pa().ucsteuer[kManualSampling], 1);
    EXPECT_FLOAT_EQ(+w.pa().frechfreq, 3000.0f);
    // The typed frequency goes to two places, the parameter record and the program state.
    EXPECT_FLOAT_EQ(w.st().freqmanuell, 3000.0f);
}

// The constructor of MeasuredWindow has already done the run. Zeroing fd1h before each command
// turns it into a marker: a value other than 0 afterwards means that the evaluation wrote it
// again.
TEST(SettingsCommands, AutomaticFilteringChosenEvaluatesTheLastRunAgain) {
    test::MeasuredWindow w;
    DialogScript script;
    script.attach(w.window());
    // Both the current settings and those kept with the last run must start on manual, or choosing
    // automatic would be no change.
    ASSERT_EQ(+w.pa().ucsteuer[kAutoFilter], 0);
    ASSERT_EQ(+w.st().palaS.ucsteuer[kAutoFilter], 0);
    const int k = w.k();
    std::memset(w.st().erlaS.fd1h, 0, sizeof w.st().erlaS.fd1h);
    script.work = [](QDialog& d) {
        press(d, parameter_ids::kFilterAutomatic);
        press(d, gui::kIdOk);
        return d.result();
    };
    w.window().command(CM_PARAMETER);
    // The settings of the last run follow the dialog too, not just the current ones.
    EXPECT_EQ(+w.st().palaS.ucsteuer[kAutoFilter], 1);
    // The variant with the automatic band is computed anew.
    EXPECT_NE(+w.st().erlaS.fd1h[k][1], 0.0f);

    // Back to manual filtering recomputes nothing.
    std::memset(w.st().erlaS.fd1h, 0, sizeof w.st().erlaS.fd1h);
    script.work = [](QDialog& d) {
        press(d, parameter_ids::kFilterManual);
        press(d, gui::kIdOk);
        return d.result();
    };
    w.window().command(CM_PARAMETER);
    EXPECT_EQ(+w.pa().ucsteuer[kAutoFilter], 0);
    EXPECT_EQ(+w.st().erlaS.fd1h[k][1], 0.0f);
}

TEST(SettingsCommands, TwoSectionsOnTheSimulatedBoardWalkTheLeakThroughBoth) {
    RunWindow w([](const fs::path& cfg) {
        RunWindow::readyBoard(cfg);
        // The board keeps every third sample pair at this stretch: a delay of
        // whole kept samples (240 board samples at 23810 Hz) correlates.
        std::ofstream(cfg / "mcc" / "cbsim.ini")
            << "[Scenario]\nDelay=" << std::to_string(240.0 / 23810.0) << "\nSeed=3\n";
    });
    ASSERT_EQ(+w.pa().ucsteuer[kBoardStatus], 3);
    w.pa().ucsteuer[kSuppression] = kSuppressionOff;  // no pause for a disturbance
    // Leaves the correlation as the only curve switched on in this range.
    for (int b = kShowCorrelation; b <= kShowSpectrum2; ++b) w.pa().ucsteuer[b] = b == kShowCorrelation;
    w.start();
    // The run is over before the sections change, so the command has a finished measurement to
    // apply the new stretch to.
    ASSERT_EQ(w.log.runsEnded, 1);
    DialogScript script;
    script.attach(w.window());
    script.work = [](QDialog& d) {
        retype(d, pipe_ids::kLength1, "60");
        retype(d, pipe_ids::kLength2, "90");
        // The order of the two clicks matters: the first cell gives the velocity of section 1, the
        // second that of section 2, as the checks on fvschall below show.
        clickCell(d, 1, 7);  // Stahl DN 100, 1260 m/s
        clickCell(d, 0, 7);  // Guss DN 100, 1280 m/s
        press(d, gui::kIdOk);
        return d.result();
    };
    w.window().command(CM_ROHR2ABSCHNITTE);
    ASSERT_EQ(script.opened, std::vector<std::string>{"TKWRohrdatenDlg"});
    w.paint();
    w.window().displayTimer().stop();

    const int k = w.pa().ucsteuer[kKind];
    // The byte holds the number of sections less one: 0 for one section, 1 for two, 2 for three.
    EXPECT_EQ(+w.pa().ucsteuer[kSectionCount], 1);
    // The indices are the section, the section count less one, and the kind of measurement. This
    // is the second section's length in the set for two sections.
    EXPECT_FLOAT_EQ(+w.pa().flaenge[1][1][k], 90.0f);
    EXPECT_FLOAT_EQ(+w.pa().fvschall[0][1][k], 1260.0f);
    EXPECT_FLOAT_EQ(+w.pa().fvschall[1][1][k], 1280.0f);
    EXPECT_FALSE(w.menu().isChecked(CM_ROHR1ABSCHNITT));
    EXPECT_TRUE(w.menu().isChecked(CM_ROHR2ABSCHNITTE));
    EXPECT_TRUE(w.menu().isChecked(CM_STANDARD));
    // The edit fields of two sections.
    for (int id : {ID_ROHR1, ID_VS1, ID_ROHR2, ID_VS2}) EXPECT_TRUE(w.window().edit(id)->isVisible()) << id;
    for (int id : {ID_ROHR3, ID_VS3, ID_ROHRK, ID_ROHRV, ID_ROHRN})
        EXPECT_FALSE(w.window().edit(id)->isVisible()) << id;
    EXPECT_EQ(w.window().edit(ID_ROHR2)->text(), "90");
    EXPECT_EQ(w.window().edit(ID_VS2)->text(), "1280");

    // The result on the new stretch, as the command line computes it from the saved file.
    const int v = w.pa().ucsteuer[kAutoFilter] + 2 * w.pa().ucsteuer[kResultCurve];
    const TErgebnisStruct& er = w.st().ergebnisStruct;
    // The distances from both channels add up to the whole stretch, 60 m + 90 m.
    EXPECT_NEAR(er.fd1h[k][v] + er.fd2h[k][v], 150.0f, 1e-3);
    // Channel 2 hears the leak 80 kept samples later: it lies past the first
    // section, in the second one.
    EXPECT_GT(+er.fd1h[k][v], 60.0f);
    // By travel times, with a delay of 240 / 23810 = 0.01008 s: (210 - 2d) / 1280 - 60 / 1260 =
    // 0.01008 gives d of about 68 m from channel 1, which is 8 m into the second section.
    EXPECT_LT(+er.fd1h[k][v], 75.0f);
    const fs::path file = w.folder() / "two.cor";
    // Answers the question for a file name, so that saving needs nobody at a file dialog.
    w.window().setFileChooser([&](TKWWindow::FileDialogKind) { return std::optional<fs::path>(file); });
    w.window().command(CM_SPEICHMESSERG);
    w.window().displayTimer().stop();
    ASSERT_TRUE(fs::exists(file));
    const std::string json = runCli("evaluate " + file.string() + " --sections 60:1260,90:1280 --json");
    SCOPED_TRACE(json);
    EXPECT_NEAR(jsonNumber(json, "distance_ch1_m"), +er.fd1h[k][v], 1e-3);
    EXPECT_NEAR(jsonNumber(json, "distance_ch2_m"), +er.fd2h[k][v], 1e-3);
}

TEST(SettingsCommands, CancelledSectionsKeepTheCountButTakeTheTypedFields) {
    StartedWindow w;
    DialogScript script;
    script.attach(w.window());
    const int k = w.pa().ucsteuer[kKind];
    w.window().edit(ID_ROHR1)->setText("77");
    // Copied after the field is typed but before the command, so that the comparison below shows
    // what the command itself changed.
    const TParameterStruct before = w.pa();
    w.window().command(CM_ROHR3ABSCHNITTE);
    w.window().displayTimer().stop();
    ASSERT_EQ(script.opened.size(), 1u);
    // The count is set in the copy paS before the dialog opens, and Cancel leaves it there; pa
    // keeps its 0.
    EXPECT_EQ(+w.st().paS.ucsteuer[kSectionCount], 2);  // the dialog edited three sections
    EXPECT_EQ(+w.pa().ucsteuer[kSectionCount], 0);
    EXPECT_FLOAT_EQ(+w.pa().flaenge[0][0][k], 77.0f);
    // Compares the first section's length in the set for three sections, for every kind at once.
    // The typed 77 went into the set for one section only.
    EXPECT_EQ(std::memcmp(w.pa().flaenge[0][2], before.flaenge[0][2], sizeof before.flaenge[0][2]), 0);
    EXPECT_TRUE(w.menu().isChecked(CM_ROHR1ABSCHNITT));
    EXPECT_FALSE(w.menu().isChecked(CM_ROHR3ABSCHNITTE));
}

TEST(SettingsCommands, MoreSectionsRefusedDuringAWorkflow) {
    StartedWindow w;
    DialogScript script;
    script.attach(w.window());
    // Both bytes are cleared in each round before one is set, so each mode has to cause the
    // refusal alone.
    for (auto [byte, value] : {std::pair{kThreePointPhase, 1}, std::pair{kSoundVelocityMode, 1}}) {
        w.pa().ucsteuer[kThreePointPhase] = 0;
        w.pa().ucsteuer[kSoundVelocityMode] = 0;
        w.pa().ucsteuer[byte] = uint8_t(value);
        w.shown().clear();
        for (int id : {CM_ROHR2ABSCHNITTE, CM_ROHR3ABSCHNITTE}) w.window().command(id);
        ASSERT_EQ(w.shown().size(), 2u);
        EXPECT_EQ(w.shown()[0].caption, "Bedienungsfehler !");
        // rfind with position 0 tests for a prefix; the rest of the message is left open. The
        // double space belongs to the text.
        EXPECT_EQ(w.shown()[0].text.rfind("Mehrere Rohrabschnitte sind  nur möglich bei:", 0), 0u);
        EXPECT_TRUE(script.opened.empty());
        EXPECT_EQ(+w.pa().ucsteuer[kSectionCount], 0);
        EXPECT_EQ(+w.pa().ucsteuer[byte], value);
        // One section is always allowed.
        w.window().command(CM_ROHR1ABSCHNITT);
        w.window().displayTimer().stop();
        EXPECT_EQ(script.opened.size(), 1u);
        // The next round expects an empty list again after its refusals.
        script.opened.clear();
    }
}

TEST(SettingsCommands, PipeRowClickOpensTheDialogOfTheCurrentCount) {
    RunWindow w;
    DialogScript script;
    script.attach(w.window());
    std::vector<int> counts;
    // Notes the count in paS while the dialog is open, since that is the copy the dialog works on.
    script.work = [&](QDialog& d) {
        counts.push_back(w.st().paS.ucsteuer[kSectionCount]);
        d.reject();
        return int(QDialog::Rejected);
    };
    w.paint();
    const int y = (w.ta().iy1 + w.ta().iy2) / 2;
    w.click(w.ta().ixpix / 2, y);
    // Written straight into the record, with no command in between: the second click has to read
    // the count afresh.
    w.pa().ucsteuer[kSectionCount] = 2;
    w.click(w.ta().ixpix / 2, y);
    w.window().displayTimer().stop();
    EXPECT_EQ(script.opened, (std::vector<std::string>{"TKWRohrdatenDlg", "TKWRohrdatenDlg"}));
    EXPECT_EQ(counts, (std::vector<int>{0, 2}));
}

TEST(SettingsCommands, CheckMarksFollowTheRecordsNotTheClicks) {
    StartedWindow w;
    DialogScript script;
    script.attach(w.window());
    // An entry without its command yet, and one whose dialog is cancelled.
    for (int id : {CM_VSCHALLMESS, CM_DREIPKTMESS, CM_ROHR2ABSCHNITTE}) {
        // trigger() flips a checkable QAction before its command runs. The mark must therefore be
        // put back from the records, and both the menu and the action itself are asked.
        w.menu().action(id)->trigger();
        EXPECT_FALSE(w.menu().isChecked(id)) << id;
        EXPECT_FALSE(w.menu().action(id)->isChecked()) << id;
    }
    w.window().displayTimer().stop();
    // If the mark is already on, the click alone would take it off.
    w.menu().action(CM_STANDARD)->trigger();
    EXPECT_TRUE(w.menu().isChecked(CM_STANDARD));
    EXPECT_TRUE(w.menu().isChecked(CM_ROHR1ABSCHNITT));

    // The standard measurement after a second three-point measurement takes
    // the second stretch as the stretch.
    w.pa().ucsteuer[kThreePointPhase] = kThreePointMovedYellow;
    w.pa().ucsteuer[kThreePointStep] = kStepSecondRunning;
    w.pa().flaenge3pkt[0] = 120.0f;
    w.pa().flaenge3pkt[1] = 80.0f;
    // The bytes above were set without a command, so the marks have to be brought up to date by
    // hand.
    w.window().setCheckMarks(w.pa());
    EXPECT_TRUE(w.menu().isChecked(CM_DREIPKTMESS));
    w.window().command(CM_STANDARD);
    // Of the stretches 120 and 80 the second is taken: 80 becomes the length of the single section
    // and also replaces the 120 in flaenge3pkt[0].
    EXPECT_FLOAT_EQ(+w.pa().flaenge[0][0][0], 80.0f);
    EXPECT_FLOAT_EQ(+w.pa().flaenge3pkt[0], 80.0f);
    EXPECT_EQ(+w.pa().ucsteuer[kThreePointPhase], 0);
    EXPECT_EQ(+w.pa().ucsteuer[kThreePointStep], 0);
    EXPECT_TRUE(w.menu().isChecked(CM_STANDARD));
    EXPECT_FALSE(w.menu().isChecked(CM_DREIPKTMESS));
}

TEST(SettingsCommands, ProtocolAndTableCommands) {
    StartedWindow w;
    DialogScript script;
    script.attach(w.window());
    script.work = [](QDialog& d) {
        retype(d, protocol_ids::kName, "Meier");
        press(d, gui::kIdOk);
        return d.result();
    };
    w.window().command(CM_MESSPROTOKOLL);
    EXPECT_EQ(std::string(w.st().MessprotokollStruct.cnam), "Meier");
    // The script retypes only the name; the place must come through OK with its text.
    EXPECT_EQ(std::string(w.st().MessprotokollStruct.csta), "Ort");

    w.pa().ucsteuer[kTableQuarter] = 0;
    script.work = [](QDialog& d) {
        press(d, table_ids::kOtherMaterials);
        press(d, gui::kIdCancel);
        return d.result();
    };
    w.window().command(CM_TABELLE);
    EXPECT_EQ(+w.pa().ucsteuer[kTableQuarter], 0);
    script.work = [](QDialog& d) {
        press(d, table_ids::kOtherMaterials);
        press(d, gui::kIdOk);
        return d.result();
    };
    w.window().command(CM_TABELLE);
    w.window().displayTimer().stop();
    // The same button pressed before Cancel left the byte at 0; with OK it becomes 2.
    EXPECT_EQ(+w.pa().ucsteuer[kTableQuarter], 2);
    EXPECT_EQ(script.opened, (std::vector<std::string>{"TKWMessprotokollDlg", "TKWTabelleDlg", "TKWTabelleDlg"}));
}

TEST(SettingsCommands, DialogTableRunsEachDialogByItsId) {
    StartedWindow w;
    DialogScript script;
    script.attach(w.window());
    // Uses no control of a particular dialog, so one script serves every entry of the table.
    script.work = [](QDialog& d) {
        d.accept();
        return int(QDialog::Accepted);
    };
    std::vector<std::string> names;
    for (const DialogEntry& e : dialogEntries()) {
        EXPECT_NE(dialogLabels(e.id), nullptr) << e.id;  // a language file can relabel it
        // The presenter returns Qt's Accepted, while runDialog answers with the dialog's button
        // id.
        EXPECT_EQ(w.window().runDialog(e.id), gui::kIdOk) << e.id;
    }
    EXPECT_EQ(script.opened,
              (std::vector<std::string>{"TKWMessprotokollDlg", "TKWParameterDlg", "TKWRohrdatenDlg", "TKWTabelleDlg",
                                        "TKWAssistentDlg", "TKWDreiPktMessDlg", "TKWDreiPktMess1Dlg",
                                        "TKWDreiPktMess2Dlg", "TKWDreiPktMess3Dlg", "TKWVSchallMessDlg"}));
    // An id outside the table counts as cancelled and opens nothing, so the list stays at ten.
    EXPECT_EQ(w.window().runDialog(299), gui::kIdCancel);
    EXPECT_EQ(script.opened.size(), 10u);
}

TEST(SettingsCommands, WindowDoesNotShrinkBelowItsMinimum) {
    StartedWindow w(1024, 768);
    w.frame().resize(300, 200);
    // Lets pending resize events arrive before the size is read.
    QApplication::processEvents();
    EXPECT_GE(w.frame().width(), 640);
    EXPECT_GE(w.frame().height(), 480);
}

}  // namespace
}  // namespace lc
