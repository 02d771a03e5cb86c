// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/qt/qt_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "devstore/qt/progress_dialog.h"

namespace lc::devstore {

namespace {

// Only the thread of the application object may run its event loop and widgets.
bool onQtThread() {
    // Without an application object there is no Qt thread, and the callers take their fallback.
    auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// A plain QCoreApplication fails the cast: it has an event loop but cannot show widgets.
bool widgetsAvailable() { return onQtThread() && qobject_cast<QApplication*>(QCoreApplication::instance()); }

// Passes the reader's progress calls on to a dialog it owns; the dialog has no parent, so the
// destructor here must delete it.
class DialogProgress : public Progress {
public:
    DialogProgress(const std::string& title, const std::string& cancelText)
        : dialog_(new ProgressDialog(true, QString::fromStdString(title), QString::fromStdString(cancelText))) {}
    ~DialogProgress() override { delete dialog_.data(); }

    void setRange(int low, int high, int step) override {
        if (dialog_) dialog_->setRange(low, high, step);
    }
    void step(int n) override {
        if (dialog_) dialog_->stepIt(n);
    }
    // A dialog that has gone away counts as cancelled, so a read does not run on without a way to
    // stop it.
    bool cancelled() const override { return !dialog_ || dialog_->cancelled(); }

private:
    // Turns null if the dialog is destroyed elsewhere, which keeps the calls above and the delete
    // valid.
    QPointer<ProgressDialog> dialog_;
};

}  // namespace

QtUi::QtUi() = default;

QtUi::~QtUi() { stopTimer(); }

void QtUi::messageBox(const std::string& caption, const std::string& text) {
    if (!widgetsAvailable()) return ConsoleUi::messageBox(caption, text);
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok);
    // Blocks until the box is closed but runs an event loop meanwhile, so a started timer can
    // still tick.
    box.exec();
}

std::unique_ptr<Progress> QtUi::showProgress(const std::string& title, const std::string& cancelText) {
    if (!widgetsAvailable()) return ConsoleUi::showProgress(title, cancelText);
    return std::make_unique<DialogProgress>(title, cancelText);
}

void QtUi::processEvents() {
    if (onQtThread()) QCoreApplication::processEvents();
}

bool QtUi::startTimer(int periodMs, std::function<void()> onTick) {
    // The old timer goes first, so at most one exists, and none is left when the start is refused
    // below.
    stopTimer();
    if (!onQtThread()) return false;
    timer_ = new QTimer(QCoreApplication::instance());
    // The timer is also the context object, so the callback is dropped together with it.
    QObject::connect(timer_.data(), &QTimer::timeout, timer_.data(), std::move(onTick));
    timer_->start(periodMs);
    return true;
}

void QtUi::stopTimer() {
    // The pointer is null if the application object already deleted the timer, and deleting null
    // does nothing.
    delete timer_.data();
    timer_ = nullptr;
}

}  // namespace lc::devstore
