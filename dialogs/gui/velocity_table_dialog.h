// SPDX-License-Identifier: GPL-3.0-or-later
// The velocity-table dialog (208): a 5 x 12 window onto the individual table
// with the standard values shown small above each cell; two switches move
// the window to the other half of the diameters or of the materials, OK
// saves the table as cwsvelin.dat.
#pragma once

#include <QDialog>
#include <array>

#include "acq/measurement_state.h"
#include "dialogs/velocity_table.h"
#include "platform/gui/message_box.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace lc {

class TKWTabelleDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResourceId = 208;

    TKWTabelleDlg(QWidget* parent, MeasurementState& st, const gui::MessageBoxes& messages);

    void Daten_in_Bildschirm();
    void CMDurchMes();
    void CMRohrMat();
    void accept() override;  // CanClose

private:
    void vstabinbssta();
    void vstabinbs();
    void bsinvstab();
    void showQuarter(uint8_t quarter);

    MeasurementState& st_;
    TParameterStruct& paS_;
    const gui::MessageBoxes& messages_;
    std::array<std::array<QLineEdit*, kWindowDiameters>, kWindowMaterials> edits_{};
    std::array<std::array<QLabel*, kWindowDiameters>, kWindowMaterials> standard_{};
    std::array<QLabel*, kWindowDiameters> diameters_{};
    std::array<QLabel*, kWindowMaterials> materials_{};
    QRadioButton* otherDiameters_ = nullptr;
    QRadioButton* otherMaterials_ = nullptr;
};

}  // namespace lc
