// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/gui/dialog_controls.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "records/text_ids.h"
#include "view/language_vocabulary.h"

namespace lc::gui {

// Finds dialog controls by the number in their controlId property and reads or writes their text,
// whichever widget class they are. Lookups search all descendants of the dialog, so controls
// inside frames and group boxes are found too. Relabelling starts from a dialog's label table:
// each entry names a text and a control id, and the text goes to every label, button and group box
// with that id. The remaining functions add the closing buttons and report a file that did not
// open.
int controlIdOf(const QWidget* w) {
    const QVariant v = w ? w->property(kControlIdProperty) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

// Ask only for ids that were given out: a widget without an id counts as 0, so a search for 0
// returns the first such child instead of nullptr.
QWidget* findControl(const QWidget& dialog, int id) {
    for (QWidget* w : dialog.findChildren<QWidget*>())
        if (controlIdOf(w) == id) return w;
    return nullptr;
}

QString controlText(const QWidget& dialog, int id) {
    // An id that is not found leaves w null. qobject_cast passes null through, so each test fails
    // and the result is empty, as it is for a widget class not listed here.
    QWidget* w = findControl(dialog, id);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

void setControlText(QWidget& dialog, int id, const QString& text) {
    QWidget* w = findControl(dialog, id);
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
}

namespace {

// A window title shows no access keys: "&Assistant" becomes "Assistant",
// "&&" one "&". (Entry 212 is both the menu's "&Assistant" and the caption
// of the assistant dialog.)
QString withoutAccessKeys(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For "A && &B" the pair writes one "&" and skips its second half, and the single mark is
        // dropped, which gives "A & B". A lone "&" at the very end is dropped too.
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            out += u'&';
            ++i;
        }
    }
    return out;
}

// Every control with the id: a dialog may show one label twice (the unit "m").
void setLabels(QWidget& dialog, int id, const QString& text) {
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (controlIdOf(w) != id) continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(text);
    }
}

}  // namespace

void relabelDialog(QWidget& dialog, int dialogId, const LanguageTexts& tb, uint8_t ucqu) {
    const DialogLabels* labels = dialogLabels(dialogId);
    // labels is dereferenced below, so a dialog without a label table has to leave here.
    if (ucqu != 1 || !labels) return;
    if (auto caption = dialogText(tb, labels->captionEntry, true))
        dialog.setWindowTitle(withoutAccessKeys(qs(*caption)));
    for (const ControlLabel& c : labels->controls)
        if (auto text = dialogText(tb, c.entry, c.removeLineFeeds)) setLabels(dialog, c.control, qs(*text));
}

void addOkCancel(QDialog& dialog, QBoxLayout* row, const QString& okText) {
    auto* ok = withId(new QPushButton(okText, &dialog), 1);
    auto* cancel = withId(new QPushButton(QString::fromUtf8(" &Abbrechen"), &dialog), 2);
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    // accept() is virtual: a dialog that overrides it gets its own version called and can take
    // over its fields before closing.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

void showCannotOpen(const MessageBoxes& messages, const TextSource& texts, std::string_view separator,
                    const std::filesystem::path& path) {
    MessageRequest r;
    r.caption = texts.line(text::kCaptionInputError);
    // With the separator " : \n\n" the path stands below the message after a blank line.
    r.text = texts.text(text::kCannotOpenFile) + std::string(separator) + path.string();
    r.icon = MsgIcon::Exclamation;
    messages.show(r);
}

}  // namespace lc::gui
