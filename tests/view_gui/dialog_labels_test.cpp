// A dialog relabelled from the loaded language texts by its control ids.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "tests/support/gui_test_support.h"
#include "view/gui/dialog_labels.h"

namespace lc {
namespace {

// Checks that relabelDialog puts the loaded language entries into a dialog's caption and controls
// and leaves everything else alone. Both tests fill a LanguageTexts table, build a QDialog with
// controls from control(), which attaches the id the relabelling goes by, and read the widgets
// back. ensureApp has to come before the first widget, because Qt needs an application object. The
// dialog is the parent of its controls and deletes them with itself.
template <class W>
W* control(QDialog& d, int id, const char* text) {
    auto* w = new W(QString::fromUtf8(text), &d);
    gui::setControlId(*w, id);
    return w;
}

TEST(DialogLabels, CaptionAndControlsFromTheirEntries) {
    test::ensureApp();
    LanguageTexts tb;
    tb.setEntry(212, "&Assistant && more");
    tb.setEntry(144, "Please fill in\nthe protocol.");
    tb.setEntry(112, "OK: &Start the measurement");
    tb.setEntry(226, "&one");
    // Entry 148 (the pipe table's frame) is empty: the built-in label stays.
    QDialog d;
    d.setWindowTitle("Programm: Assistent");
    auto* hint = control<QLabel>(d, 1188, "Fuellen Sie bitte das Messprotokoll aus.");
    auto* ok = control<QPushButton>(d, 1, "OK: &Start der Messung");
    auto* one = control<QRadioButton>(d, 3302, "&ein");
    auto* table = control<QGroupBox>(d, 1192, "Gewaehlte Rohrdaten");
    auto* field = new QLineEdit("12", &d);
    gui::setControlId(*field, 1245);  // an edit field keeps what it holds
    tb.setEntry(80, "Length [m]");

    gui::relabelDialog(d, 200, tb, 0);
    EXPECT_EQ(ok->text().toStdString(), "OK: &Start der Messung");  // no language file in use

    gui::relabelDialog(d, 200, tb, 1);
    // In the caption a single & disappears and && becomes one &, while the button texts below keep
    // their & as shortcut mark.
    EXPECT_EQ(d.windowTitle().toStdString(), "Assistant & more");
    EXPECT_EQ(hint->text().toStdString(), "Please fill in\nthe protocol.");
    EXPECT_EQ(ok->text().toStdString(), "OK: &Start the measurement");
    EXPECT_EQ(one->text().toStdString(), "&one");
    EXPECT_EQ(table->title().toStdString(), "Gewaehlte Rohrdaten");
    EXPECT_EQ(field->text().toStdString(), "12");
}

TEST(DialogLabels, SingleLineTextsLoseTheirLineFeeds) {
    test::ensureApp();
    LanguageTexts tb;
    tb.setEntry(93, "If the source lies inside, then\n Lk = distance from channel 1.");
    QDialog d;
    auto* text = control<QLabel>(d, 3216, "Wenn ...");
    // The line feed before " Lk" is dropped, not replaced, so the space already there is the only
    // one left. The label in dialog 200 above kept its line feed.
    gui::relabelDialog(d, 209, tb, 1);
    EXPECT_EQ(text->text().toStdString(), "If the source lies inside, then Lk = distance from channel 1.");
    gui::relabelDialog(d, 999, tb, 1);  // no such dialog: nothing happens
    EXPECT_EQ(text->text().toStdString(), "If the source lies inside, then Lk = distance from channel 1.");
}

}  // namespace
}  // namespace lc
