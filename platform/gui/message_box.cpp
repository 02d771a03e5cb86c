// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/message_box.h"

#include <QMessageBox>

namespace lc::gui {

// Shows a message and returns the user's answer as one of the program's own button ids.
// MessageBoxes::show hands the request to its presenter when one is set, and otherwise opens the
// Qt dialog over parent_. The dialog is modal: exec returns only once it has been closed.
int showMessageDialog(QWidget* parent, const MessageRequest& r) {
    QMessageBox box(parent);
    box.setWindowTitle(QString::fromUtf8(r.caption.c_str()));
    box.setText(QString::fromUtf8(r.text.c_str()));
    switch (r.icon) {
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (r.buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return kIdYes;
        case QMessageBox::No: return kIdNo;
        case QMessageBox::Ok: return kIdOk;
        // This takes the Cancel button and any result not listed above. A Yes/No box offers no
        // Cancel, so there such a result counts as No.
        default: return r.buttons == MsgButtons::YesNo ? kIdNo : kIdCancel;
    }
}

int MessageBoxes::show(const MessageRequest& request) const {
    return presenter_ ? presenter_(request) : showMessageDialog(parent_, request);
}

}  // namespace lc::gui
