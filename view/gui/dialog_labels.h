// Dialogs in the language in use: a dialog calls relabelDialog when it is
// filled, and its caption and the labels of its controls (found by their
// "controlId" property) take the texts of the loaded language file.
#pragma once

#include <cstdint>

#include "view/texts.h"

class QWidget;

namespace lc::gui {

// The property that carries a control's id, as on the instrument's dialogs.
inline constexpr const char* kControlIdProperty = "controlId";

// Relabels `dialog` (ids 200 to 209) while a language file is in use
// (`language` is ucsteuer[kLanguage]): the caption from its entry without
// line feeds and access-key marks, each listed control from its entry; an
// empty entry keeps the built-in label. Buttons, labels and group boxes are
// relabelled; edit fields keep what they hold.
void relabelDialog(QWidget& dialog, int32_t dialogId, const LanguageTexts& tb, uint8_t language);

// Gives `control` its id, so that relabelDialog finds it.
void setControlId(QWidget& control, int32_t id);

}  // namespace lc::gui
