// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar built from the command table: positions, ids, enablers,
// direct graying of entries and whole positions, check marks.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include "app/gui/commands.h"
#include "window_fixture.h"

namespace lc {
namespace {

using test::StartedWindow;

// Builds the menu on a bare bar without a main window, so only the command table and CommandMenu
// are involved. The application object must exist first, since Qt widgets cannot be created
// without it.
TEST(Menu, EveryCommandOfTheTableUnderItsPosition) {
    test::ensureApp();
    QMenuBar bar;
    gui::CommandMenu menu(&bar, menuPositions(), menuEntries());
    EXPECT_EQ(menu.positionCount(), 8);
    EXPECT_EQ(bar.actions().size(), 8);
    EXPECT_EQ(bar.actions()[1]->text().toStdString(), "&Start");
    for (const gui::MenuEntry& e : menuEntries()) {
        // ASSERT and not EXPECT, because the next line dereferences the action.
        ASSERT_NE(menu.action(e.id), nullptr) << e.id;
        EXPECT_EQ(menu.action(e.id)->property("commandId").toInt(), e.id);
        EXPECT_EQ(menu.text(e.id).toStdString(), e.text);
    }
    EXPECT_EQ(menu.text(CM_VSCHALLMESS).toStdString(), "Schall&geschwindigkeits - Messung");
    int fired = 0;
    QObject::connect(&menu, &gui::CommandMenu::command, [&](int id) { fired = id; });
    menu.action(CM_SPEKTRUM2)->trigger();
    EXPECT_EQ(fired, CM_SPEKTRUM2);
    // Stop sits directly on the bar and not in a submenu, yet it must report its id through the
    // same signal.
    menu.action(CM_STOP)->trigger();
    EXPECT_EQ(fired, CM_STOP);
}

// An entry can be grayed in three ways: by its enabler, directly, or by its whole position. The
// steps build on each other, so their order counts.
TEST(Menu, EnablersGrayingAndWholePositions) {
    test::ensureApp();
    QMenuBar bar;
    gui::CommandMenu menu(&bar, menuPositions(), menuEntries());
    bool flag = false;
    menu.setEnabler(CM_ASSIEND, [&] { return flag; });
    EXPECT_FALSE(menu.isEnabled(CM_ASSIEND));
    flag = true;
    // Asks the enablers again, so the changed flag reaches the action as well.
    menu.refresh();
    EXPECT_TRUE(menu.isEnabled(CM_ASSIEND));
    EXPECT_TRUE(menu.action(CM_ASSIEND)->isEnabled());

    // A grayed position disables everything under it; enabling the position
    // of a bar command enables that command again.
    menu.enableAllPositions(false);
    EXPECT_FALSE(menu.isEnabled(CM_PARAMETER));
    EXPECT_FALSE(menu.isEnabled(CM_START));
    EXPECT_FALSE(bar.actions()[kMenuEinstellungen]->isEnabled());
    menu.enable(CM_STOP, true);
    EXPECT_TRUE(menu.isEnabled(CM_STOP));
    EXPECT_TRUE(menu.isPositionEnabled(kMenuStop));
    menu.enablePosition(kMenuHilfe, true);
    EXPECT_TRUE(menu.isEnabled(CM_HIINFO));
    EXPECT_FALSE(menu.isEnabled(CM_HIINHALT) && !menu.isPositionEnabled(kMenuHilfe));

    // Graying one entry must leave its position and the other entries below it alone.
    menu.enable(CM_HIINFO, false);
    EXPECT_FALSE(menu.isEnabled(CM_HIINFO));
    EXPECT_TRUE(menu.isEnabled(CM_HIINHALT));
}

TEST(Menu, StartedWindowCommandStateAndCheckMarks) {
    StartedWindow w;
    auto& m = w.menu();
    EXPECT_TRUE(m.isEnabled(CM_START));
    EXPECT_FALSE(m.isEnabled(CM_STOP));
    EXPECT_FALSE(m.isEnabled(CM_FORTSETZEN));  // the start measurement cannot be continued
    EXPECT_TRUE(m.isEnabled(CM_ASSISTART));
    EXPECT_FALSE(m.isEnabled(CM_ASSIEND));
    for (int id : {CM_KORRELATION, CM_KOHAERENZ, CM_LECKGERAEUSCH, CM_ROHR1ABSCHNITT, CM_STANDARD})
        EXPECT_TRUE(m.isChecked(id)) << id;
    for (int id : {CM_TOPFUNKTION, CM_KREUZSPEKTRUM, CM_SPEKTRUM1, CM_SPEKTRUM2, CM_ROHR2ABSCHNITTE, CM_VSCHALLMESS})
        EXPECT_FALSE(m.isChecked(id)) << id;

    // The enablers follow the command flags.
    w.st().bshowstart = false;
    w.st().bshowstop = true;
    // Stop needs more than its flag: the entry is also enabled directly, as it is a bar command
    // with a position of its own.
    m.enable(CM_STOP, true);
    m.refresh();
    EXPECT_FALSE(m.isEnabled(CM_START));
    EXPECT_TRUE(m.isEnabled(CM_STOP));

    // A command handled elsewhere is not reached while grayed.
    int started = 0;
    w.window().setCommandHandler(CM_START, [&] { ++started; });
    w.window().command(CM_START);
    EXPECT_EQ(started, 0);
    // The flag alone is enough here. No refresh comes before the command, so command() must look
    // at the current state and not at an earlier graying.
    w.st().bshowstart = true;
    w.window().command(CM_START);
    EXPECT_EQ(started, 1);
}

TEST(Menu, LanguageFileRelabelsTheMenu) {
    StartedWindow w;
    // The entries are put into the text table by number, in place of a language file. They take
    // effect only when the language byte is 1 and spracheaendern() runs.
    w.st().tb.setEntry(23, "&Correlation");
    w.st().tb.setEntry(1, "&File");
    // The line break is dropped without a space for the window title, which gives
    // "Leakcorrelator".
    w.st().tb.setEntry(152, "Leak\ncorrelator");
    w.pa().ucsteuer[steuer::kLanguage] = 1;
    w.frame().spracheaendern();
    EXPECT_EQ(w.menu().text(CM_KORRELATION).toStdString(), "&Correlation");
    EXPECT_EQ(w.menu().bar()->actions()[kMenuDatei]->text().toStdString(), "&File");
    EXPECT_EQ(w.frame().windowTitle().toStdString(), "Leakcorrelator");
}

}  // namespace
}  // namespace lc
