// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of a whole-file read: a looping animation, a progress
// bar and a Cancel button. Modeless and shown at once; Cancel (button or
// Escape) only sets a flag that the reader asks before each block.
#pragma once

#include <QDialog>
#include <QString>

class QProgressBar;
class QPushButton;
class QLabel;

namespace lc::devstore {

class TransferAnimation;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    // Control ids of the dialog's controls, kept as the "controlId" property.
    static constexpr int kCancelId = 2;
    static constexpr int kAnimationId = 1036;
    static constexpr int kProgressId = 1003;
    static constexpr int kPercentId = 1004;

    ProgressDialog(bool animate, const QString& title, const QString& cancelText, QWidget* parent = nullptr);

    void setRange(int low, int high, int step);
    // n = 1 advances by the step, any other n adds n; then pending events are
    // dispatched so that the dialog repaints and Cancel is seen.
    void stepIt(int n);
    bool cancelled() const { return cancelled_; }
    int position() const;

public slots:
    void reject() override;  // Cancel and Escape

private:
    TransferAnimation* animation_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* percent_ = nullptr;
    int step_ = 1;
    bool cancelled_ = false;
};

}  // namespace lc::devstore
