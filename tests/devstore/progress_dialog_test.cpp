// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt side of Devstore: the progress dialog, and the bus timer on a Qt
// event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "devstore/core/library.h"
#include "devstore/qt/progress_dialog.h"
#include "devstore/qt/qt_ui.h"
#include "tests/support/fake_bus.h"
#include "tests/support/temp_dir.h"

namespace lc::devstore::test {
namespace {

// Drives ProgressDialog, QtUi and the bus timer of a Library on a live QApplication. The fixture
// sets the application up before the first test, and its helpers look a control up by its
// "controlId" property and count the dialogs among the top-level widgets. That lets a test reach
// the button behind the progress object that QtUi returns, which gives no access to widgets. The
// tests click or let the event loop run, then read the cancel flag or the calls the fake bus has
// recorded.
class QtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of this function.
        static int argc = 1;
        static char name[] = "devstore_qt_tests";
        static char* argv[] = {name, nullptr};
        // Qt allows one application object per process, so an existing one is kept.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    template <typename T>
    static T* control(QWidget* dialog, int id) {
        // The search goes through all levels of children. A widget without the property reads as
        // 0, so an id of 0 would match untagged widgets.
        for (T* w : dialog->findChildren<T*>())
            if (w->property("controlId").toInt() == id) return w;
        return nullptr;
    }
    static int openDialogs() {
        int n = 0;
        // Hidden top-level widgets are listed too, so a count of zero means that the dialogs are
        // gone, not just out of sight.
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<ProgressDialog*>(w) != nullptr;
        return n;
    }
};

TEST_F(QtTest, DialogShowsItsControlsAndCancelOnlySetsTheFlag) {
    ProgressDialog dialog(true, "Vantor - erhuedsp.kor", "Abbrechen");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), "Vantor - erhuedsp.kor");
    auto* cancel = control<QPushButton>(&dialog, ProgressDialog::kCancelId);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Abbrechen");
    auto* percent = control<QLabel>(&dialog, ProgressDialog::kPercentId);
    ASSERT_NE(percent, nullptr);
    EXPECT_FALSE(percent->isVisible());
    ASSERT_NE(control<QWidget>(&dialog, ProgressDialog::kAnimationId), nullptr);

    dialog.setRange(0, 5, 1);
    for (int i = 0; i < 3; ++i) dialog.stepIt(1);
    EXPECT_EQ(dialog.position(), 3);
    // 3 + 2 = 5 is the upper end itself and still stands; only the step after it wraps.
    dialog.stepIt(2);
    EXPECT_EQ(dialog.position(), 5);
    dialog.stepIt(1);  // past the end the bar starts again
    EXPECT_EQ(dialog.position(), 0);

    EXPECT_FALSE(dialog.cancelled());
    cancel->click();
    EXPECT_TRUE(dialog.cancelled());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(QtTest, EscapeCancelsAndAnEmptyTitleSaysWhatIsRead) {
    ProgressDialog dialog(false, "", "Cancel");
    EXPECT_EQ(dialog.windowTitle(), "Vantor - reading file...");
    // QDialog by itself hides on Escape. Here the key may only set the flag, so the dialog has to
    // stay visible.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.cancelled());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(QtTest, QtHostShowsTheDialogAndRemovesIt) {
    QtUi ui;
    auto progress = ui.showProgress("Vantor - a.kor", "Cancel");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(openDialogs(), 1);
    progress->setRange(0, 10, 1);
    progress->step(1);
    EXPECT_FALSE(progress->cancelled());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ProgressDialog*>(w)) control<QPushButton>(d, ProgressDialog::kCancelId)->click();
    EXPECT_TRUE(progress->cancelled());
    progress.reset();
    QApplication::processEvents();
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(QtTest, BusTimerRunsOnTheEventLoop) {
    lc::test::TempDir temp;
    FakeBus bus;
    FakeDevice device;
    device.fab = 7;
    bus.ports[1] = {device};
    QtUi ui;
    lc::test::writeAll(temp / "Devstore.Ini", "[GENERAL]\nTIMEOUT-TIME=60\n");
    Library library(bus, ui, {temp.path(), temp.path(), temp.path()});
    std::uint8_t port = 1;
    ASSERT_TRUE(library.serialPort(&port));
    ASSERT_TRUE(library.busTimerRunning());
    // Forget the calls made while the port was opened, so that the counts below come from the
    // timer alone.
    bus.calls.clear();
    // Being called does not run the timer: the event loop does.
    library.serviceTimer();
    EXPECT_EQ(bus.count("ActivateCommand"), 0u);
    // Waits at most 400 x 5 ms, about two seconds, and ends early. Two searches are needed to show
    // that the timer repeats.
    for (int i = 0; i < 400 && bus.count("SearchForNewDevices") < 2; ++i) QTest::qWait(5);
    EXPECT_GE(bus.count("SearchForNewDevices"), 2u);
    library.stopBusTimer();
    const std::size_t runs = bus.count("SearchForNewDevices");
    // qWait keeps the event loop running, so a timer still alive would raise the count.
    QTest::qWait(100);
    EXPECT_EQ(bus.count("SearchForNewDevices"), runs);
}

}  // namespace
}  // namespace lc::devstore::test
