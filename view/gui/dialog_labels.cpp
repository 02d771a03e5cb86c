/*
 * Puts the texts of a loaded language file over the built-in ones of a dialog. setControlId first
 * stores an id as a dynamic property on each control; relabelDialog then goes through the dialog's
 * label table, fetches each entry and gives it to the widgets with that id, so the ids must be set
 * before the call. Only the window title loses its access-key marks.
 */
#include "view/gui/dialog_labels.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include "view/language_vocabulary.h"

namespace lc::gui {
namespace {

// A window title shows no access keys: "&Assistant" becomes "Assistant",
// "&&" stays one "&".
QString withoutAccessKeys(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            // "&&" gives one mark, and the extra step skips its second half; a lone "&" is
            // dropped, even at the end.
            out += u'&';
            ++i;
        }
    }
    return out;
}

void setLabel(QWidget& control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(&control))
        box->setTitle(text);
}

}  // namespace

void setControlId(QWidget& control, int32_t id) { control.setProperty(kControlIdProperty, id); }

void relabelDialog(QWidget& dialog, int32_t dialogId, const LanguageTexts& tb, uint8_t language) {
    if (language != 1) return;
    const DialogLabels* table = dialogLabels(dialogId);
    if (!table) return;
    if (auto caption = dialogText(tb, table->captionEntry, true))
        dialog.setWindowTitle(withoutAccessKeys(QString::fromUtf8(caption->c_str())));
    const QList<QWidget*> children = dialog.findChildren<QWidget*>();
    for (const ControlLabel& c : table->controls) {
        const std::optional<std::string> text = dialogText(tb, c.entry, c.removeLineFeeds);
        if (!text) continue;
        const QString label = QString::fromUtf8(text->c_str());
        for (QWidget* w : children) {
            const QVariant id = w->property(kControlIdProperty);
            // Without isValid, a widget that has no id would read as 0. The loop goes on after a
            // match, so widgets sharing an id are all relabelled.
            if (id.isValid() && id.toInt() == c.control) setLabel(*w, label);
        }
    }
}

}  // namespace lc::gui
