// SPDX-License-Identifier: GPL-3.0-or-later
// Command ids of the main menu and the buttons of the main window, and the
// menu table the window's menu bar is built from.
#pragma once

#include <memory>
#include <QKeySequence>
#include <span>

#include "platform/gui/command_menu.h"

class QDialog;

namespace lc {

enum CommandId : int {
    // Darstellung
    CM_KORRELATION = 101,
    CM_TOPFUNKTION = 102,
    CM_KOHAERENZ = 103,
    CM_KREUZSPEKTRUM = 104,
    CM_SPEKTRUM1 = 105,
    CM_SPEKTRUM2 = 106,
    CM_LECKGERAEUSCH = 142,
    // On the bar
    CM_START = 140,
    CM_FORTSETZEN = 141,
    CM_STOP = 144,
    // Datei
    CM_DATEIOEFFNEN = 143,
    CM_MESSPROTOKOLL = 151,
    CM_SPEICHMESSERG = 154,
    CM_FREQUENZANALYSE = 155,
    CM_DRUCKENALLES = 402,
    CM_DRUCKENAKTBILDSCH = 405,
    CM_DRUCKENMEPROT = 408,
    CM_VANTOR = 162,
    CM_ENDE = 601,
    // Einstellungen
    CM_PARAMETER = 152,
    CM_TABELLE = 153,
    CM_ROHR1ABSCHNITT = 156,
    CM_ROHR2ABSCHNITTE = 157,
    CM_ROHR3ABSCHNITTE = 158,
    CM_STANDARD = 159,
    CM_VSCHALLMESS = 160,
    CM_DREIPKTMESS = 161,
    CM_SPRACHE = 706,
    CM_MESSEINRICHTUNG = 707,
    CM_ABHOEREN1 = 708,
    CM_ABHOEREN2 = 709,
    CM_ABHOERENBEIDE = 710,
    CM_ABHOERENAUS = 711,
    // Assistent, Hilfe
    CM_ASSISTART = 163,
    CM_ASSIEND = 164,
    CM_HIINHALT = 703,
    CM_HIINFO = 705,
    // Buttons of the main window
    ID_ZEITZOOMPLUS = 250,
    ID_ZEITZOOMMINUS = 251,
    ID_GELBPLUS = 252,
    ID_GRUENPLUS = 253,
    ID_FREQUENZZOOMPLUS = 254,
    ID_FREQUENZZOOMMINUS = 255,
    ID_VERSTGELBPLUS = 256,
    ID_VERSTGELBMINUS = 257,
    ID_VERSTGRUENPLUS = 258,
    ID_VERSTGRUENMINUS = 259,
};

// Control ids of the pipe-data edit fields.
enum EditId : int {
    ID_ROHR1 = 226,
    ID_ROHR2 = 227,
    ID_ROHR3 = 228,
    ID_VS1 = 230,
    ID_VS2 = 231,
    ID_VS3 = 232,
    ID_ROHRK = 233,
    ID_ROHRV = 234,
    ID_ROHRN = 235,
};

// Top-level positions of the menu bar.
enum MenuPositionIndex : int {
    kMenuDatei = 0,
    kMenuStart = 1,
    kMenuFortsetzen = 2,
    kMenuStop = 3,
    kMenuEinstellungen = 4,
    kMenuDarstellung = 5,
    kMenuAssistent = 6,
    kMenuHilfe = 7,
};

std::span<const gui::MenuPosition> menuPositions();
std::span<const gui::MenuEntry> menuEntries();

// The desktop's usual keys for the commands that every desktop program has.
// A desktop without a binding for the key gets `fallback`.
struct CommandShortcut {
    int id;
    QKeySequence::StandardKey key;
    const char* fallback;
};
std::span<const CommandShortcut> commandShortcuts();

class TKWWindow;

// The dialogs of the program by their resource id, each made on the window
// (parent, program state, message boxes) and run by TKWWindow::runDialog.
struct DialogEntry {
    int id;
    std::unique_ptr<QDialog> (*make)(TKWWindow& w);
};
std::span<const DialogEntry> dialogEntries();

// A command served outside the window class: a dialog with the steps
// around it, or a setting of the Einstellungen menu.
struct DialogCommand {
    int id;
    void (*run)(TKWWindow& w);
};
std::span<const DialogCommand> dialogCommands();

}  // namespace lc
