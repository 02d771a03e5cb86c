#include "dialogs/gui/dialog_controls.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "view/language_vocabulary.h"

namespace lc::gui {
namespace {

template <typename W>
W* withId(W* w, int id) {
    w->setProperty("controlId", id);
    return w;
}

}  // namespace

QLabel* idLabel(QWidget* parent, int id, const QString& text) { return withId(new QLabel(text, parent), id); }
QPushButton* idButton(QWidget* parent, int id, const QString& text) {
    return withId(new QPushButton(text, parent), id);
}
QRadioButton* idRadio(QWidget* parent, int id, const QString& text) {
    auto* r = withId(new QRadioButton(text, parent), id);
    r->setAutoExclusive(false);  // only the program sets the check state
    return r;
}
QLineEdit* idEdit(QWidget* parent, int id, int maxChars) {
    auto* e = withId(new QLineEdit(parent), id);
    e->setMaxLength(maxChars);
    return e;
}

QWidget* controlById(QWidget* dialog, int id) {
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (w->property("controlId").isValid() && w->property("controlId").toInt() == id) return w;
    return nullptr;
}

void relabelDialog(QDialog& dialog, int32_t dialogId, const LanguageTexts& tb, uint8_t language) {
    const DialogLabels* table = dialogLabels(dialogId);
    if (language != 1 || !table) return;
    if (auto caption = dialogText(tb, table->captionEntry, true))
        dialog.setWindowTitle(QString::fromUtf8(caption->c_str()));
    for (const ControlLabel& c : table->controls) {
        auto text = dialogText(tb, c.entry, c.removeLineFeeds);
        if (!text) continue;
        QWidget* w = controlById(&dialog, c.control);
        const QString label = QString::fromUtf8(text->c_str());
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(label);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(label);
    }
}

}  // namespace lc::gui
