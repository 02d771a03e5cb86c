// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/commands.h"

#include "app/gui/settings_commands.h"
#include "app/gui/workflow_commands.h"
#include "dialogs/assistant.h"
#include "dialogs/gui/parameters_dialog.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/gui/velocity_table_dialog.h"
#include "dialogs/sound_velocity_dialog.h"
#include "dialogs/three_point_dialogs.h"

namespace lc {

namespace {

// The row order is the numbering of MenuPositionIndex: kMenuStop is 3, so "S&top" has to stay the
// fourth row. The frame also addresses these rows by index when it changes their texts. Rows with
// id 0 open a menu and are the ones kEntries names as parents; the other three are commands on the
// bar itself.
constexpr gui::MenuPosition kPositions[] = {
    {"&Datei", 0},      {"&Start", CM_START},  {"&Fortsetzen", CM_FORTSETZEN},
    {"S&top", CM_STOP}, {"&Einstellungen", 0}, {"D&arstellung", 0},
    {"&Assistent", 0},  {"&Hilfe", 0},
};

// Each row names its command, its text and the bar position it hangs under. The frame finds an
// entry again by its command id, both for shortcuts and for new texts, so an id may appear only
// once. These texts are also what the menu returns to when no language file is in use. They are
// read as UTF-8, so the file must be saved in that encoding for the umlauts to survive.
constexpr gui::MenuEntry kEntries[] = {
    {CM_MESSPROTOKOLL, "&Protokoll", kMenuDatei, true},
    {CM_SPEICHMESSERG, "&Speichern", kMenuDatei, true},
    {CM_DATEIOEFFNEN, "&Datei öffnen", kMenuDatei, true},
    {CM_FREQUENZANALYSE, "&Frequenzanalyse", kMenuDatei, true},
    {CM_DRUCKENMEPROT, "Drucken P&rotokoll", kMenuDatei, false},
    {CM_DRUCKENAKTBILDSCH, "Drucken A&ktueller Bildschirm ", kMenuDatei, false},
    {CM_DRUCKENALLES, "Drucken &Alles ", kMenuDatei, true},
    {CM_VANTOR, "Van&tor", kMenuDatei, true},
    {CM_ENDE, "&Beenden", kMenuDatei, false},
    {CM_STANDARD, "&Standard - Messung", kMenuEinstellungen, false},
    {CM_VSCHALLMESS, "Schall&geschwindigkeits - Messung", kMenuEinstellungen, false},
    {CM_DREIPKTMESS, "&3 - Punkt - Messung", kMenuEinstellungen, true},
    {CM_ROHR1ABSCHNITT, "&Ein Rohrabschnitt", kMenuEinstellungen, false},
    {CM_ROHR2ABSCHNITTE, "&Zwei Rohrabschnitte", kMenuEinstellungen, false},
    {CM_ROHR3ABSCHNITTE, "&Drei Rohrabschnitte", kMenuEinstellungen, true},
    {CM_TABELLE, "&Tabelle", kMenuEinstellungen, true},
    {CM_PARAMETER, "&Parameter", kMenuEinstellungen, true},
    {CM_SPRACHE, "&Sprache", kMenuEinstellungen, false},
    {CM_MESSEINRICHTUNG, "&Messeinrichtung", kMenuEinstellungen, true},
    {CM_ABHOEREN1, "Abhören Kanal &1", kMenuEinstellungen, false},
    {CM_ABHOEREN2, "Abhören Kanal &2", kMenuEinstellungen, false},
    {CM_ABHOERENBEIDE, "Abhören &beide Kanäle", kMenuEinstellungen, false},
    {CM_ABHOERENAUS, "Abhören &aus", kMenuEinstellungen, false},
    {CM_LECKGERAEUSCH, "&Geräusch", kMenuDarstellung, true},
    {CM_KORRELATION, "&Korrelation", kMenuDarstellung, false},
    {CM_TOPFUNKTION, "&Topfunktion", kMenuDarstellung, true},
    {CM_KOHAERENZ, "K&ohärenzfunktion", kMenuDarstellung, false},
    {CM_KREUZSPEKTRUM, "Kreu&zspektrum", kMenuDarstellung, false},
    {CM_SPEKTRUM1, "Spektrum gelber Kanal &1", kMenuDarstellung, false},
    {CM_SPEKTRUM2, "Spektrum grüner Kanal &2", kMenuDarstellung, false},
    {CM_ASSISTART, "&Start", kMenuAssistent, false},
    {CM_ASSIEND, "&Beenden", kMenuAssistent, false},
    {CM_HIINHALT, "&Inhalt", kMenuHilfe, false},
    {CM_HIINFO, "In&fo", kMenuHilfe, false},
};

// Each id here needs a row in kEntries, because the frame sets the shortcut directly on the action
// it looks up. The fallback is read as Latin-1 and must be a key text that QKeySequence can parse.
constexpr CommandShortcut kShortcuts[] = {
    {CM_DATEIOEFFNEN, QKeySequence::Open, "Ctrl+O"},   {CM_SPEICHMESSERG, QKeySequence::Save, "Ctrl+S"},
    {CM_DRUCKENMEPROT, QKeySequence::Print, "Ctrl+P"}, {CM_ENDE, QKeySequence::Quit, "Ctrl+Q"},
    {CM_HIINHALT, QKeySequence::HelpContents, "F1"},
};

// Every dialog, one line each.
constexpr DialogEntry kDialogs[] = {
    {TKWMessprotokollDlg::kResourceId, makeProtocolDialog},
    {TKWParameterDlg::kResourceId, makeParameterDialog},
    {TKWRohrdatenDlg::kResourceId, makePipeDataDialog},
    {TKWTabelleDlg::kResourceId, makeVelocityTableDialog},
    {kDialogAssistant, makeAssistantDialog},
    {kDialogThreePointChannel, makeThreePointChannelDialog},
    {kDialogThreePointNewLength, makeThreePointNewLengthDialog},
    {kDialogThreePointVelocity, makeThreePointVelocityDialog},
    {kDialogThreePointLength, makeThreePointLengthDialog},
    {kDialogSoundVelocity, makeSoundVelocityDialog},
};

// The dialog commands, one line each; the window registers every one of them.
constexpr DialogCommand kDialogCommands[] = {
    {CM_MESSPROTOKOLL, CMMessprotokoll},     {CM_PARAMETER, CMParameter},
    {CM_ROHR1ABSCHNITT, CMRohr1Abschnitt},   {CM_ROHR2ABSCHNITTE, CMRohr2Abschnitte},
    {CM_ROHR3ABSCHNITTE, CMRohr3Abschnitte}, {CM_TABELLE, CMTabelle},
};

}  // namespace

// This and the four functions below return views of constant tables that live as long as the
// program, so a caller may keep the span and nothing is copied. The length comes from the array,
// and a new row needs no count changed elsewhere.
std::span<const gui::MenuPosition> menuPositions() { return kPositions; }
std::span<const gui::MenuEntry> menuEntries() { return kEntries; }
std::span<const CommandShortcut> commandShortcuts() { return kShortcuts; }
// The ids must also stand in kEntries to be reachable from the menu; the six rows here do.
std::span<const DialogCommand> dialogCommands() { return kDialogCommands; }
// The rows hold functions, not dialogs: a dialog comes into being when `make` is called, and the
// caller owns it through the unique_ptr.
std::span<const DialogEntry> dialogEntries() { return kDialogs; }

}  // namespace lc
