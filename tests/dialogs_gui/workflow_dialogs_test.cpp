// SPDX-License-Identifier: GPL-3.0-or-later
// The three-point, sound-velocity and assistant dialogs through their
// controls: what they show, what OK and Cancel take over, the relabelling
// from a language file, and the assistant's blinking step number.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "records/steuer.h"
#include "dialogs/assistant.h"
#include "dialogs/sound_velocity_dialog.h"
#include "dialogs/three_point_dialogs.h"
#include "dialogs/gui/assistant_dialog.h"
#include "dialogs/gui/dialog_controls.h"
#include "platform/gui/message_box.h"
#include "dialogs/gui/sound_velocity_dialog.h"
#include "dialogs/gui/three_point_dialogs.h"
#include "tests/support/gui_test_support.h"

namespace lc {
namespace {

using namespace steuer;

// Operates the three-point, sound-velocity and assistant dialogs by control id and checks what
// they show and what they leave in the fixture's paS. The dialogs work on that record itself, so
// the effect of OK or of a radio button can be read there right after the press. No dialog is
// shown and no event loop runs: press() clicks synchronously, and the assistant's blinking is
// advanced by calling EvTimer.
void press(QDialog& d, int id) { qobject_cast<QAbstractButton*>(gui::findControl(d, id))->click(); }
QLineEdit* field(QDialog& d, int id) { return qobject_cast<QLineEdit*>(gui::findControl(d, id)); }

class WorkflowDialogs : public ::testing::Test {
protected:
    // Qt needs an application object before the first widget is constructed.
    void SetUp() override { test::ensureApp(); }
    // The parts of the program state a dialog works on.
    struct {
        TParameterStruct paS{};
        LanguageTexts tb;
    } st;
};

TEST_F(WorkflowDialogs, VelocityDialogProposes999AndOkClampsWhatWasTyped) {
    // One value below and one above the range 150..2000. The field proposes 999 both times,
    // although 1234 is stored.
    for (auto [typed, taken] : {std::pair{"100", 150.0f}, std::pair{"2500", 2000.0f}}) {
        st.paS.fvschall[0][0][0] = 1234.0f;
        TKWDreiPktMess2Dlg d(st.paS, st.tb);
        EXPECT_EQ(field(d, three_point_ids::kVelocityField)->text(), "999");
        EXPECT_EQ(field(d, three_point_ids::kVelocityField)->maxLength(), 4);
        field(d, three_point_ids::kVelocityField)->setText(typed);
        press(d, gui::kIdOk);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(+st.paS.fvschall[0][0][0], taken);
    }
    // Cancel reads nothing.
    TKWDreiPktMess3Dlg d(st.paS, st.tb);
    // Changed after the dialog was built, so the check after Cancel shows that neither the typed
    // 5000 nor an earlier value is written back.
    st.paS.flaenge3pkt[0] = 120.0f;
    field(d, three_point_ids::kLengthField)->setText("5000");
    press(d, gui::kIdCancel);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(+st.paS.flaenge3pkt[0], 120.0f);
}

TEST_F(WorkflowDialogs, LengthDialogsShowTheirLengthAndTakeItClamped) {
    st.paS.flaenge3pkt[0] = 150.0f;
    st.paS.flaenge3pkt[1] = 100.0f;
    TKWDreiPktMess1Dlg newLength(st.paS, st.tb);
    EXPECT_EQ(field(newLength, three_point_ids::kNewLengthField)->text(), "100");
    field(newLength, three_point_ids::kNewLengthField)->setText("abc");
    press(newLength, gui::kIdOk);
    // Text that is no number ends at the lowest length, 1. The third entry holds the second less
    // the first: 1 - 150 = -149.
    EXPECT_EQ(+st.paS.flaenge3pkt[1], 1.0f);
    EXPECT_EQ(+st.paS.flaenge3pkt[2], -149.0f);
    TKWDreiPktMess3Dlg length(st.paS, st.tb);
    EXPECT_EQ(field(length, three_point_ids::kLengthField)->text(), "150");
    field(length, three_point_ids::kLengthField)->setText("5000");
    press(length, gui::kIdOk);
    EXPECT_EQ(+st.paS.flaenge3pkt[0], 3000.0f);
    // The limited length is stored twice, as the three-point length and as the length of the first
    // section.
    EXPECT_EQ(+st.paS.flaenge[0][0][0], 3000.0f);
}

TEST_F(WorkflowDialogs, ChannelDialogSetsThePhaseOnlyByAChoice) {
    st.paS.ucsteuer[kThreePointPhase] = kThreePointFirst;
    {
        TKWDreiPktMessDlg d(st.paS, st.tb);
        // OK without a chosen channel must leave the phase as it was.
        press(d, gui::kIdOk);
        EXPECT_EQ(st.paS.ucsteuer[kThreePointPhase], kThreePointFirst);
    }
    TKWDreiPktMessDlg d(st.paS, st.tb);
    auto* yellow = qobject_cast<QRadioButton*>(gui::findControl(d, three_point_ids::kYellowChannel));
    auto* green = qobject_cast<QRadioButton*>(gui::findControl(d, three_point_ids::kGreenChannel));
    EXPECT_FALSE(yellow->isChecked() || green->isChecked());
    // Each press sets the phase at once, without OK; the second choice replaces the first and
    // unchecks its button.
    press(d, three_point_ids::kYellowChannel);
    press(d, three_point_ids::kGreenChannel);
    EXPECT_FALSE(yellow->isChecked());
    EXPECT_TRUE(green->isChecked());
    EXPECT_EQ(st.paS.ucsteuer[kThreePointPhase], kThreePointMovedGreen);
}

TEST_F(WorkflowDialogs, ALanguageFileRelabelsWhereItHasEntries) {
    st.paS.ucsteuer[kLanguage] = 1;
    st.tb.setEntry(104, "Which channel did you move?");
    st.tb.setEntry(41, "OK!");
    TKWDreiPktMessDlg d(st.paS, st.tb);  // entry 103 (the caption) is empty
    EXPECT_EQ(d.windowTitle(), "3 - Punkt - Messung");
    EXPECT_EQ(qobject_cast<QLabel*>(gui::findControl(d, three_point_ids::kChannelQuestion))->text(),
              "Which channel did you move?");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(gui::findControl(d, gui::kIdOk))->text(), "OK!");
    // No entry was set for this button, so its built-in text stays.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(gui::findControl(d, three_point_ids::kYellowChannel))->text(),
              "Gelber Kanal  &1");

    st.tb.setEntry(195, "Sound\nvelocity");
    st.tb.setEntry(88, "Measure\non a known source.");
    TKWVSchallMessDlg v(st.paS, st.tb);
    // The line feed is dropped and no blank takes its place, so "Sound" and "velocity" run
    // together.
    EXPECT_EQ(v.windowTitle(), "Soundvelocity");
    EXPECT_EQ(qobject_cast<QLabel*>(gui::findControl(v, sound_velocity_ids::kStep1))->text(),
              "Measureon a known source.");
    EXPECT_EQ(qobject_cast<QLabel*>(gui::findControl(v, sound_velocity_ids::kSketchL1))->text(), " L1");
}

TEST_F(WorkflowDialogs, AssistantOpensItsDialogsAndBlinksTheDueNumber) {
    int protocols = 0, pipeData = 0;
    AssistantDialogCalls calls;
    calls.protocol = [&] { return ++protocols, 2; };  // cancelled: the step is done all the same
    calls.pipeData = [&] {
        ++pipeData;
        // Written although the call ends as cancelled: a refresh would show 42, so a cell that
        // still reads 10 proves that none took place.
        st.paS.flaenge[0][1][0] = 42.0f;
        return 2;  // cancelled: the table is not refreshed
    };
    st.paS.ucsteuer[kSectionCount] = 0;
    // The middle index 1 belongs to two sections, so this 10 appears only once kTwoSections has
    // been pressed.
    st.paS.flaenge[0][1][0] = 10.0f;
    TKWAssistentDlg d(st.paS, st.tb, calls);
    auto cell = [&](int id) { return qobject_cast<QLabel*>(gui::findControl(d, id)); };
    // isVisibleTo tells whether the label would appear if the dialog were shown; isVisible would
    // be false for every child of a dialog that is not.
    EXPECT_FALSE(cell(assistant_ids::kFirstLengthCell + 1)->isVisibleTo(&d));  // one section: one row

    // The due number is shown and hidden in turn, the others stay.
    for (bool shown : {true, false, true, false}) {
        d.EvTimer();
        EXPECT_EQ(d.number(0)->isVisibleTo(&d), shown);
        EXPECT_TRUE(d.number(1)->isVisibleTo(&d));
    }

    press(d, assistant_ids::kProtocol);
    EXPECT_EQ(protocols, 1);
    EXPECT_EQ(d.due(), 1);
    EXPECT_TRUE(d.number(0)->isVisibleTo(&d));  // a step done keeps its number
    press(d, assistant_ids::kTwoSections);      // two sections
    EXPECT_EQ(st.paS.ucsteuer[kSectionCount], 1);
    EXPECT_TRUE(cell(assistant_ids::kFirstLengthCell + 1)->isVisibleTo(&d));
    EXPECT_EQ(cell(assistant_ids::kFirstLengthCell)->text(), "10");
    press(d, assistant_ids::kPipeData);
    EXPECT_EQ(pipeData, 1);
    EXPECT_EQ(d.due(), 3);
    EXPECT_EQ(cell(assistant_ids::kFirstLengthCell)->text(), "10");
    // "ein" is possible only after the check and step 1 again.
    press(d, assistant_ids::kOneSection);
    // The press is refused: the count stays at 1 and the button for two sections is checked again,
    // so the controls agree with the stored count.
    EXPECT_EQ(st.paS.ucsteuer[kSectionCount], 1);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(gui::findControl(d, assistant_ids::kTwoSections))->isChecked());
    // The check followed by the OK of step 1 opens the choice of sections again, and the same
    // press as before now takes effect.
    press(d, assistant_ids::kCheck);
    press(d, assistant_ids::kOk1);
    press(d, assistant_ids::kOneSection);
    EXPECT_EQ(st.paS.ucsteuer[kSectionCount], 0);
    EXPECT_FALSE(cell(assistant_ids::kFirstLengthCell + 1)->isVisibleTo(&d));
}

}  // namespace
}  // namespace lc
