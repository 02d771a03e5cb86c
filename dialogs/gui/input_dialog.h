// SPDX-License-Identifier: GPL-3.0-or-later
// The input dialog (Einstellungen -> Messeinrichtung): the A/D board or a
// sound card, and which card. OK takes the choice over, Cancel leaves it.
#pragma once

#include <QDialog>

#include "dialogs/input_choice.h"
#include "view/gui/ui_text.h"

class QComboBox;
class QRadioButton;

namespace lc {

class TKWInputDlg : public QDialog {
    Q_OBJECT
public:
    TKWInputDlg(InputChoice& choice, const gui::TextSource& texts, QWidget* parent = nullptr);

    void accept() override;

private:
    InputChoice& choice_;
    QRadioButton* soundCard_ = nullptr;
    QComboBox* name_ = nullptr;
    QComboBox* rate_ = nullptr;
};

}  // namespace lc
