// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace lc::gui {

// Switches Qt's German texts on or off through one translator that stays loaded between calls,
// with a flag that makes repeated calls do nothing. It needs the application object to exist first
// and returns false without it.
bool useQtGermanTexts(bool german) {
    // One translator, owned by the application object; it goes with it.
    static QPointer<QTranslator> translator;
    static bool installed = false;
    if (!QCoreApplication::instance()) return false;
    // The QPointer turns null when the application object has deleted the translator, so a flag
    // left from that time must not count.
    if (!translator) installed = false;
    if (!german) {
        if (installed) QCoreApplication::removeTranslator(translator);
        installed = false;
        return true;
    }
    if (installed) return true;
    if (!translator) {
        translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            // Deleting also clears the QPointer, so the next call tries to load again.
            delete translator.data();
            return false;
        }
    }
    installed = QCoreApplication::installTranslator(translator);
    return installed;
}

}  // namespace lc::gui
