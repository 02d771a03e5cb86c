// SPDX-License-Identifier: GPL-3.0-or-later
// Modal dialogs in the program's terms: a dialog runs until it is closed and
// its result (QDialog::Accepted for OK) is the answer. The presenter can be
// replaced, so tests drive the dialog's controls themselves and close it
// without an event loop of its own.
#pragma once

#include <QDialog>
#include <functional>

namespace lc::gui {

using DialogPresenter = std::function<int(QDialog&)>;

class ModalDialogs {
public:
    void setPresenter(DialogPresenter presenter) { presenter_ = std::move(presenter); }

    // QDialog::Accepted when the dialog was closed with OK.
    int run(QDialog& dialog) const { return presenter_ ? presenter_(dialog) : dialog.exec(); }

private:
    DialogPresenter presenter_;
};

}  // namespace lc::gui
