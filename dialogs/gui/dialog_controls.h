// Building blocks of the dialogs built in code: controls that carry their
// control id as the property "controlId", the OK/Cancel row, and the
// relabelling from the loaded language file by those ids.
#pragma once

#include <QString>
#include <cstdint>

#include "view/texts.h"

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace lc::gui {

inline constexpr int kIdOkButton = 1;
inline constexpr int kIdCancelButton = 2;

QLabel* idLabel(QWidget* parent, int id, const QString& text);
QPushButton* idButton(QWidget* parent, int id, const QString& text);
QRadioButton* idRadio(QWidget* parent, int id, const QString& text);
QLineEdit* idEdit(QWidget* parent, int id, int maxChars);

// The control of `dialog` with id `id`, or nullptr.
QWidget* controlById(QWidget* dialog, int id);

// Caption and control labels of dialog `dialogId` from the language file
// when one is loaded (`language` = ucsteuer[45]); empty entries keep the
// built-in labels.
void relabelDialog(QDialog& dialog, int32_t dialogId, const LanguageTexts& tb, uint8_t language);

}  // namespace lc::gui
