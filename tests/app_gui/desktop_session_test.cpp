// SPDX-License-Identifier: GPL-3.0-or-later
// What the window keeps between starts: its geometry, and the recently used
// measurements (saved and opened files go first into the submenu after
// "Datei öffnen", are kept across starts, and an entry opens its file).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "app/gui/commands.h"
#include "app/gui/desktop_session.h"
#include "app/gui/recent_files.h"
#include "records/steuer.h"
#include "view/language_file.h"
#include "run_window.h"

namespace lc {
namespace {

using test::RunWindow;
namespace fs = std::filesystem;

// Finds the submenu by its place, the action right after Open in the Datei menu, so it also checks
// where the entry stands. Gives null if Open is not in that menu, if nothing follows it, or if the
// next action carries no submenu; callers assert on that before using it.
QMenu* recentMenu(gui::CommandMenu& menu) {
    QMenu* file = menu.bar()->actions().value(kMenuDatei)->menu();
    const QList<QAction*> actions = file->actions();
    const qsizetype open = actions.indexOf(menu.action(CM_DATEIOEFFNEN));
    return open >= 0 && open + 1 < actions.size() ? actions[open + 1]->menu() : nullptr;
}

// Three more files go in than the list keeps, so the three oldest, 0 to 2, must drop out and the
// last one added, kRecentFilesKept + 2, must stand in front.
TEST(RecentFiles, ListKeepsTheNewestFirstWithoutDoubles) {
    QStringList list;
    for (int i = 0; i < kRecentFilesKept + 3; ++i) list = withRecentFile(list, QStringLiteral("/m/%1.cor").arg(i));
    ASSERT_EQ(list.size(), kRecentFilesKept);
    EXPECT_EQ(list.front(), QStringLiteral("/m/%1.cor").arg(kRecentFilesKept + 2));
    // The list now starts at the newest and ends at /m/3.cor, so with three or more kept 5.cor is
    // already in it. Using it again must move it to the front, not add a second entry or push
    // another out.
    list = withRecentFile(list, QStringLiteral("/m/5.cor"));
    EXPECT_EQ(list.front(), QStringLiteral("/m/5.cor"));
    EXPECT_EQ(list.count(QStringLiteral("/m/5.cor")), 1);
    EXPECT_EQ(list.size(), kRecentFilesKept);
}

// Plays two starts of the program that share one settings file in the first window's folder. The
// first saves two files, the second builds its submenu from what the first left behind.
TEST(RecentFiles, SavedFileIsOfferedAfterOpenAndOpensAgain) {
    RunWindow w;
    w.scriptBlocks({});
    w.start();
    const QString settingsFile = QString::fromStdString((w.folder() / "window.ini").string());
    const fs::path first = w.folder() / "first.cor", second = w.folder() / "second.cor";
    {
        // The inner block is the first start. Leaving it destroys the RecentFiles and then its
        // QSettings, which writes pending changes to the file, so the second start below reads a
        // complete list.
        QSettings settings(settingsFile, QSettings::IniFormat);
        RecentFiles recent(&w.menu(), &w.window(), settings);
        QMenu* submenu = recentMenu(w.menu());
        ASSERT_NE(submenu, nullptr);
        EXPECT_EQ(submenu->title(), QStringLiteral("&Zuletzt geöffnet"));
        EXPECT_FALSE(submenu->isEnabled());  // nothing used yet

        // first.cor is saved before second.cor, so the newest-first order must turn them round in
        // the submenu.
        for (const fs::path& file : {first, second}) {
            w.window().setFileChooser([&](TKWWindow::FileDialogKind) { return std::optional<fs::path>(file); });
            w.window().command(CM_SPEICHMESSERG);
            ASSERT_TRUE(fs::exists(file));
        }
        ASSERT_EQ(submenu->actions().size(), 2);
        // Entries show a number as access key and the bare file name, without its folder.
        EXPECT_EQ(submenu->actions()[0]->text(), QStringLiteral("&1 second.cor"));
        EXPECT_EQ(submenu->actions()[1]->text(), QStringLiteral("&2 first.cor"));
        // The title follows the window's language.
        ASSERT_EQ(spracheladen(w.window().state().tb, LEAKCORR_ENGLISH_LAN, w.folder()), 0);
        // The test changes the language in the window's state directly, so it also has to emit the
        // signal that makes the submenu fetch its title anew.
        w.window().state().parameterStruct.ucsteuer[steuer::kLanguage] = 1;
        emit w.window().languageChanged();
        EXPECT_EQ(submenu->title(), QStringLiteral("Open &Recent"));
    }

    // The next start offers them again; a deleted file is left out, an entry opens its file.
    fs::remove(second);
    RunWindow again;
    // Same settings file, but new objects: whatever the submenu offers now can only come from the
    // file.
    QSettings settings(settingsFile, QSettings::IniFormat);
    RecentFiles recent(&again.menu(), &again.window(), settings);
    QMenu* submenu = recentMenu(again.menu());
    ASSERT_NE(submenu, nullptr);
    // With second.cor deleted, first.cor moves up and its number changes from 2 to 1.
    ASSERT_EQ(submenu->actions().size(), 1);
    EXPECT_EQ(submenu->actions()[0]->text(), QStringLiteral("&1 first.cor"));
    // An entry already knows its path, so opening it must not go through the file chooser; any
    // request for one fails the test.
    again.window().setFileChooser([](TKWWindow::FileDialogKind kind) {
        ADD_FAILURE() << "no file dialog expected, asked for " << int(kind);
        return std::optional<fs::path>();
    });
    submenu->actions()[0]->trigger();
    EXPECT_EQ(again.st().FileName, first.string());
    EXPECT_EQ(+again.pa().ucsteuer[11], 2);  // opened from a file
}

// The first session ends with its block and the second is built on a fresh frame over the same
// settings file. Constructing it must be enough to place the frame.
TEST(DesktopSession, TheNextStartTakesTheGeometryOfTheLast) {
    RunWindow w;
    const QString settingsFile = QString::fromStdString((w.folder() / "window.ini").string());
    const QRect placed(40, 30, 900, 650);
    {
        DesktopSession session(w.frame(), settingsFile);
        w.frame().setGeometry(placed);
        // Lets the frame handle its pending move and resize events before the session ends and the
        // geometry is stored.
        QApplication::processEvents();
    }  // saved as the program ends

    RunWindow again;
    DesktopSession session(again.frame(), settingsFile);
    EXPECT_EQ(again.frame().geometry().size(), placed.size());
    EXPECT_EQ(again.frame().geometry().topLeft(), placed.topLeft());
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

using test::RunWindow;
namespace fs = std::filesystem;

TEST(DesktopHabits, CaptionNamesTheFileSavedOrOpenedUntilANewRun) {
    RunWindow w;
    w.scriptBlocks({});
    w.start();
    // Taken after the run but before any save, this is the plain caption that must follow the file
    // name and the dash later.
    const QString program = w.frame().windowTitle();
    EXPECT_FALSE(program.contains(QStringLiteral(".cor")));
    const fs::path saved = w.folder() / "site.cor", other = w.folder() / "hydrant.cor";
    // The chooser refers to this variable, so assigning another path further down changes its
    // answer without installing a new one.
    fs::path chosen = saved;
    w.window().setFileChooser([&](TKWWindow::FileDialogKind) { return std::optional<fs::path>(chosen); });
    w.window().command(CM_SPEICHMESSERG);
    EXPECT_EQ(w.frame().windowTitle(), QStringLiteral("site.cor \u2013 ") + program);

    // Another language keeps the file in front of its caption.
    ASSERT_EQ(spracheladen(w.window().state().tb, LEAKCORR_ENGLISH_LAN, w.folder()), 0);
    // Only the start of the caption is compared from here on, because the part after the dash is
    // now in the other language.
    w.pa().ucsteuer[steuer::kLanguage] = 1;
    emit w.window().languageChanged();
    EXPECT_TRUE(w.frame().windowTitle().startsWith(QStringLiteral("site.cor \u2013 ")))
        << w.frame().windowTitle().toStdString();

    // A copy is a readable measurement under a second name, so opening it must change the name in
    // the caption from site.cor to hydrant.cor.
    fs::copy_file(saved, other);
    chosen = other;
    w.window().command(CM_DATEIOEFFNEN);
    EXPECT_TRUE(w.frame().windowTitle().startsWith(QStringLiteral("hydrant.cor \u2013 ")));

    // A new run replaces the measurement of the file.
    w.start();
    EXPECT_FALSE(w.frame().windowTitle().contains(QStringLiteral(".cor"))) << w.frame().windowTitle().toStdString();
}

// Checks the shortcuts twice: first as set on the menu's actions, then for two of them by real key
// presses that must arrive at the commands.
TEST(DesktopHabits, StandardKeysReachTheFileCommands) {
    RunWindow w;
    const struct {
        int id;
        const char* keys;
    } cases[] = {{CM_DATEIOEFFNEN, "Ctrl+O"},
                 {CM_SPEICHMESSERG, "Ctrl+S"},
                 {CM_DRUCKENMEPROT, "Ctrl+P"},
                 {CM_ENDE, "Ctrl+Q"},
                 {CM_HIINHALT, "F1"}};
    for (const auto& c : cases)
        EXPECT_EQ(w.menu().action(c.id)->shortcut(), QKeySequence(QString::fromLatin1(c.keys))) << c.keys;

    // Pressed in the window, Ctrl+S and Ctrl+O ask for their file.
    std::vector<TKWWindow::FileDialogKind> asked;
    // Returning no path cancels each dialog, so nothing is written or read and only the order of
    // the requests is recorded.
    w.window().setFileChooser([&](TKWWindow::FileDialogKind kind) {
        asked.push_back(kind);
        return std::optional<fs::path>();
    });
    // Qt delivers these shortcuts only in the active window, so the keys may not be sent before
    // activation has gone through.
    w.frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.frame()));
    QTest::keyClick(&w.window(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&w.window(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(asked, (std::vector{TKWWindow::FileDialogKind::Save, TKWWindow::FileDialogKind::Open}));
}

TEST(DesktopHabits, WindowClassIsTheOneTheDesktopEntryNames) {
    // Sets the names that the checks below read back from the application, so it has to come
    // first.
    setDesktopIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.leakcorr.leakcorr"));
    QFile entry(QStringLiteral(LEAKCORR_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(entry.readAll());
    // MultilineOption lets ^ and $ match at each line of the entry; without it the key would be
    // found only on the very first line. Capture 1 is the value after the equals sign.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^StartupWMClass=(.*)$"), QRegularExpression::MultilineOption).match(text);
    ASSERT_TRUE(m.hasMatch());
    // Qt's X11 window class is the application name.
    EXPECT_EQ(m.captured(1), QCoreApplication::applicationName());
    EXPECT_TRUE(
        QFileInfo(QStringLiteral(LEAKCORR_DESKTOP_ENTRY)).fileName().startsWith(QGuiApplication::desktopFileName()));
}

}  // namespace
}  // namespace lc
