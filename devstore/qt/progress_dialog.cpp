// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/qt/progress_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "devstore/core/texts.h"

namespace lc::devstore {

namespace {

// Dialog units of an 8-point dialog font, in pixels.
QRect dialogUnits(int x, int y, int w, int h) { return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8); }

}  // namespace

// A sheet of paper that travels from the handheld device to the PC, over
// and over, while the file is read.
class TransferAnimation : public QWidget {
public:
    explicit TransferAnimation(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        connect(&timer_, &QTimer::timeout, this, [this] {
            frame_ = (frame_ + 1) % kFrames;
            update();
        });
    }
    // One frame every 60 ms, so the 24 frames loop in 1.44 seconds.
    void play() { timer_.start(60); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int h = height();
        const QRect device(8, h / 2 - 14, 18, 28);
        const QRect pc(width() - 42, h / 2 - 14, 34, 24);
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 220, 0));
        p.drawRoundedRect(device, 3, 3);
        p.setBrush(QColor(70, 110, 170));
        p.drawRect(pc);
        p.drawRect(pc.center().x() - 6, pc.bottom() + 2, 12, 3);
        // The 16 pixels taken off cover the 4-pixel start gap, the 10-pixel sheet and a small gap
        // before the PC.
        const int travel = pc.left() - device.right() - 16;
        // Dividing by kFrames - 1 makes the last frame, 23, reach the full travel.
        const int x = device.right() + 4 + travel * frame_ / (kFrames - 1);
        // The sheet rises and falls in a straight-sided arc: the lift is 0 at frames 0 and 23 and
        // 7 pixels at frames 11 and 12.
        const int lift = int(8 * (1.0 - std::abs(2.0 * frame_ / (kFrames - 1) - 1.0)));
        p.setBrush(Qt::white);
        p.drawRect(x, h / 2 - 8 - lift, 10, 13);
    }

private:
    static constexpr int kFrames = 24;
    QTimer timer_;
    int frame_ = 0;
};

ProgressDialog::ProgressDialog(bool animate, const QString& title, const QString& cancelText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint) {
    setModal(false);
    // 234 by 86 dialog units give 351 by 139 pixels, as the integer division drops the fraction.
    setFixedSize(dialogUnits(0, 0, 234, 86).size());
    // Without a title the dialog says what it does: "Vantor - reading file...".
    setWindowTitle(title.isEmpty() ? QString::fromUtf8(text::kProgressTitle).replace("%s", text::kProgressDefault)
                                   : title);

    cancel_ = new QPushButton(cancelText, this);
    cancel_->setProperty("controlId", kCancelId);
    cancel_->setGeometry(dialogUnits(92, 65, 50, 14));
    // The button and the Escape key both end in reject(), so there is one place that records a
    // cancel.
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::reject);

    animation_ = new TransferAnimation(this);
    animation_->setProperty("controlId", kAnimationId);
    animation_->setGeometry(dialogUnits(7, 7, 218, 38));

    bar_ = new QProgressBar(this);
    bar_->setProperty("controlId", kProgressId);
    bar_->setGeometry(dialogUnits(7, 48, 220, 12));
    bar_->setTextVisible(false);

    percent_ = new QLabel(QStringLiteral(" 0 %"), this);
    percent_->setProperty("controlId", kPercentId);
    percent_->setGeometry(dialogUnits(108, 65, 18, 8));
    percent_->setVisible(false);

    if (animate) animation_->play();
    show();
}

void ProgressDialog::setRange(int low, int high, int step) {
    step_ = step;
    // The limits are narrowed to 16 bits and hold as given only from -32768 to 32767.
    bar_->setRange(static_cast<qint16>(low), static_cast<qint16>(high));
    // A new QProgressBar stands one below its minimum; without this the first step of 1 would only
    // bring it to the low end.
    bar_->setValue(bar_->minimum());
}

void ProgressDialog::stepIt(int n) {
    int next = bar_->value() + (n == 1 ? step_ : n);
    // A stepping bar starts again from its low end when it passes the high end.
    if (next > bar_->maximum()) next = bar_->minimum();
    // With a range of 0 to 40 and a step of 1, the step after 40 gives 41, which has been turned
    // into 0 here.
    bar_->setValue(next);
    QCoreApplication::processEvents();
}

int ProgressDialog::position() const { return bar_->value(); }

// QDialog::reject() is deliberately not called: it would hide the dialog, while here it stays up
// until its owner deletes it.
void ProgressDialog::reject() { cancelled_ = true; }

}  // namespace lc::devstore
