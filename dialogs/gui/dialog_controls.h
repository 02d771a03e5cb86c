// SPDX-License-Identifier: GPL-3.0-or-later
// What every dialog of the program shares: each control carries its control
// id as the property "controlId", so it can be found by id (tests, language
// files) and relabelled from the language file's dialog table.
#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/gui/message_box.h"
#include "view/gui/ui_text.h"
#include "view/texts.h"

class QBoxLayout;
class QDialog;

namespace lc::gui {

inline constexpr const char* kControlIdProperty = "controlId";

// Gives `w` its control id and returns it.
template <typename W>
W* withId(W* w, int id) {
    w->setProperty(kControlIdProperty, id);
    return w;
}

int controlIdOf(const QWidget* w);  // 0 when it has none

// The child of `dialog` with control id `id` (the first in creation order),
// or nullptr.
QWidget* findControl(const QWidget& dialog, int id);
template <typename W>
W* control(const QWidget& dialog, int id) {
    return qobject_cast<W*>(findControl(dialog, id));
}

// The text of a label, button or edit control with the id.
QString controlText(const QWidget& dialog, int id);
void setControlText(QWidget& dialog, int id, const QString& text);

inline QString qs(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }

// Every dialog calls this when it is filled. With a loaded language file
// (ucqu = ucsteuer[kLanguage] = 1): the caption (without line feeds and
// access-key marks) and the labels, buttons and group boxes of the dialog's
// controls from its entries in the language table; empty entries keep the
// built-in text, edit fields keep what they hold.
void relabelDialog(QWidget& dialog, int dialogId, const LanguageTexts& tb, uint8_t ucqu);

// OK (id 1, the default button, text `okText`) and Cancel (id 2, " &Abbrechen")
// at the end of `row`, closing the dialog through accept() and reject().
void addOkCancel(QDialog& dialog, QBoxLayout* row, const QString& okText = QStringLiteral("&OK"));

// A file of the program folder that cannot be opened: caption 1118
// "Eingabefehler !", text 1150, `separator` and the path, exclamation icon.
void showCannotOpen(const MessageBoxes& messages, const TextSource& texts, std::string_view separator,
                    const std::filesystem::path& path);

}  // namespace lc::gui
