// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (standard buttons of message boxes, file and print dialogs)
// in the language of the program: German with the built-in texts, Qt's
// English with a language file.
#pragma once

namespace lc::gui {

// Installs Qt's German translation when `german`, else removes it. True when
// the texts now follow (false: the German translation is not installed).
bool useQtGermanTexts(bool german);

}  // namespace lc::gui
