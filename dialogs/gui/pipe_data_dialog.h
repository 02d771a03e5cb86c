// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe-data dialog (207) on the edit copy paS: the rows of one to three
// pipe sections and the velocity table whose cells fill them by a click.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>

#include "acq/measurement_state.h"
#include "dialogs/pipe_data.h"
#include "dialogs/pipe_velocity_form.h"
#include "platform/gui/message_box.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lc {

class TKWRohrdatenDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResourceId = 207;
    static constexpr int kBlinkMs = 500;

    // paS.ucsteuer[steuer::kSectionCount] holds the section count the dialog edits.
    TKWRohrdatenDlg(QWidget* parent, MeasurementState& st, const gui::MessageBoxes& messages);

    void Daten_in_Bildschirm();
    // A left click at `pos` of the dialog: on a table cell it may fill the
    // next section; elsewhere nothing happens.
    void EvLButtonDown(QPoint pos);
    void EvTimer();
    void Bildschirm_in_Rohrdaten();

    // The calculator's row: its fields belong to the section that the next
    // table click fills; Take puts the computed velocity there as a click
    // would and moves on to the next section.
    void takeComputedVelocity();
    const std::array<PipeVelocityFields, 3>& calculatorFields() const { return calculator_; }

    const PipeDataForm& form() const { return form_; }
    const QTimer& blinkTimer() const { return blink_; }
    void accept() override;  // CanClose
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QWidget* buildSections();
    QWidget* buildTable();
    QWidget* buildCalculator();
    void showCalculator();
    void calculatorEdited();
    void showSection(size_t s);
    void switchTable(bool individual);
    bool readTable();
    void showSections();
    void showNumbers();
    void showTable();

    MeasurementState& st_;
    TParameterStruct& paS_;
    const gui::MessageBoxes& messages_;
    PipeDataForm form_;
    QTimer blink_;
    QLabel* numberHeader_ = nullptr;
    std::array<QLabel*, 3> number_{}, material_{}, diameter_{};
    std::array<QLineEdit*, 3> length_{}, velocity_{};
    QRadioButton* standard_ = nullptr;
    QRadioButton* individual_ = nullptr;
    std::array<std::array<QLabel*, kDiameterCount>, kMaterialCount> cells_{};
    std::array<QLabel*, kMaterialCount> materialNames_{};
    bool tableRead_ = false;
    std::array<PipeVelocityFields, 3> calculator_;
    QComboBox* calcMaterial_ = nullptr;
    QLineEdit* calcOuterDiameter_ = nullptr;
    QLineEdit* calcWall_ = nullptr;
    QLineEdit* calcTemperature_ = nullptr;
    QLabel* calcResult_ = nullptr;
    QPushButton* calcTake_ = nullptr;
    bool showingCalculator_ = false;  // filling the fields is no edit
};

}  // namespace lc
