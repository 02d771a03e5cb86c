// SPDX-License-Identifier: GPL-3.0-or-later
// The relabelling rules on a dialog of plain controls: captions without
// access keys, labels, buttons and group boxes from their entries, edit
// fields untouched, single-line texts without line feeds.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/assistant.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/sound_velocity_dialog.h"
#include "platform/gui/message_box.h"
#include "tests/support/gui_test_support.h"

namespace lc {
namespace {

template <class W>
W* control(QDialog& d, int id, const char* text) {
    return gui::withId(new W(QString::fromUtf8(text), &d), id);
}

TEST(RelabelRules, CaptionAndControlsFromTheirEntries) {
    test::ensureApp();
    LanguageTexts tb;
    tb.setEntry(212, "&Assistant && more");
    tb.setEntry(144, "Please fill in\nthe protocol.");
    tb.setEntry(112, "OK: &Start the measurement");
    tb.setEntry(226, "&one");
    // Entry 148 (the pipe table's frame) is empty: the built-in label stays.
    QDialog d;
    d.setWindowTitle("Programm: Assistent");
    auto* hint = control<QLabel>(d, assistant_ids::kStep1Text, "Fuellen Sie bitte das Messprotokoll aus.");
    auto* ok = control<QPushButton>(d, gui::kIdOk, "OK: &Start der Messung");
    auto* one = control<QRadioButton>(d, assistant_ids::kOneSection, "&ein");
    auto* table = control<QGroupBox>(d, assistant_ids::kPipeDataHeading, "Gewaehlte Rohrdaten");
    auto* field = gui::withId(new QLineEdit("12", &d),
                              assistant_ids::kLengthHeading);  // an edit field keeps what it holds
    tb.setEntry(80, "Length [m]");

    gui::relabelDialog(d, kDialogAssistant, tb, 0);
    EXPECT_EQ(ok->text().toStdString(), "OK: &Start der Messung");  // no language file in use

    gui::relabelDialog(d, kDialogAssistant, tb, 1);
    EXPECT_EQ(d.windowTitle().toStdString(), "Assistant & more");
    EXPECT_EQ(hint->text().toStdString(), "Please fill in\nthe protocol.");
    EXPECT_EQ(ok->text().toStdString(), "OK: &Start the measurement");
    EXPECT_EQ(one->text().toStdString(), "&one");
    EXPECT_EQ(table->title().toStdString(), "Gewaehlte Rohrdaten");
    EXPECT_EQ(field->text().toStdString(), "12");
}

TEST(RelabelRules, SingleLineTextsLoseTheirLineFeeds) {
    test::ensureApp();
    LanguageTexts tb;
    tb.setEntry(93, "If the source lies inside, then\n Lk = distance from channel 1.");
    QDialog d;
    auto* text = control<QLabel>(d, sound_velocity_ids::kStep2Inside, "Wenn ...");
    gui::relabelDialog(d, kDialogSoundVelocity, tb, 1);
    EXPECT_EQ(text->text().toStdString(), "If the source lies inside, then Lk = distance from channel 1.");
    gui::relabelDialog(d, 999, tb, 1);  // no such dialog: nothing happens
    EXPECT_EQ(text->text().toStdString(), "If the source lies inside, then Lk = distance from channel 1.");
}

}  // namespace
}  // namespace lc
