// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol dialog (201): the texts of the measurement protocol with their
// limits, and the date and file of the measurement to read. OK writes the
// texts into MessprotokollStruct; Cancel leaves the record as it was.
#pragma once

#include <QDialog>
#include <vector>

#include "acq/measurement_state.h"

namespace lc {

class TKWMessprotokollDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResourceId = 201;

    // Reads the language flag and the save state from paS.
    TKWMessprotokollDlg(QWidget* parent, MeasurementState& st);

    void Daten_in_Bildschirm();
    void Bildschirm_in_Messprotokoll();
    void accept() override;  // CanClose

private:
    MeasurementState& st_;
    std::vector<QWidget*> edits_;  // in the order of protocolFields()
};

}  // namespace lc
