#include "dialogs/gui/dialog_controls.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "view/language_vocabulary.h"

namespace lc::gui {

int controlIdOf(const QWidget* w) {
    const QVariant v = w ? w->property(kControlIdProperty) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

QWidget* findControl(const QWidget& dialog, int id) {
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (controlIdOf(w) == id) return w;
    return nullptr;
}

void relabelDialog(QDialog& dialog, int dialogId, const LanguageTexts& tb, uint8_t ucqu) {
    const DialogLabels* labels = dialogLabels(dialogId);
    if (ucqu != 1 || !labels) return;
    if (auto caption = dialogText(tb, labels->captionEntry, true)) dialog.setWindowTitle(qs(*caption));
    for (const ControlLabel& c : labels->controls) {
        auto text = dialogText(tb, c.entry, c.removeLineFeeds);
        if (!text) continue;
        QWidget* w = findControl(dialog, c.control);
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(qs(*text));
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(qs(*text));
    }
}

void addOkCancel(QDialog& dialog, QBoxLayout* row, const QString& okText) {
    auto* ok = withId(new QPushButton(okText, &dialog), 1);
    auto* cancel = withId(new QPushButton(QString::fromUtf8(" &Abbrechen"), &dialog), 2);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

}  // namespace lc::gui
