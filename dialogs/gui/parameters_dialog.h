// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter dialog (206) on the edit copy paS: correlation kind,
// disturbance suppression, filtering, combination, correlation display,
// window, gain, sampling and the parameter set, with saving the individual
// set.
#pragma once

#include <QDialog>

#include "acq/measurement_state.h"
#include "platform/gui/message_box.h"

class QLineEdit;

namespace lc {

class TKWParameterDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResourceId = 206;

    TKWParameterDlg(QWidget* parent, MeasurementState& st, const gui::MessageBoxes& messages);

    void Daten_in_Bildschirm();
    void Bildschirm_in_Parameter();

    void accept() override;  // CanClose

private:
    void chooseButton(int control);
    void loadSet(bool individual);
    void CMParameterspeich();

    MeasurementState& st_;
    TParameterStruct& paS_;
    const gui::MessageBoxes& messages_;
    QLineEdit* frequency_;
};

}  // namespace lc
