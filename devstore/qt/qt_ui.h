// SPDX-License-Identifier: GPL-3.0-or-later
// The host interface for a Qt process: message boxes and the progress dialog
// when a QApplication exists, the bus timer as a QTimer when a Qt event loop
// is there; anything else falls back to the console behaviour.
#pragma once

#include <memory>

#include <QPointer>
#include <QTimer>

#include "devstore/core/host_ui.h"

namespace lc::devstore {

class QtUi : public ConsoleUi {
public:
    QtUi();
    ~QtUi() override;

    void messageBox(const std::string& caption, const std::string& text) override;
    std::unique_ptr<Progress> showProgress(const std::string& title, const std::string& cancelText) override;
    void processEvents() override;
    bool startTimer(int periodMs, std::function<void()> onTick) override;
    void stopTimer() override;

private:
    // Owned by the application object, so that it goes with it when the
    // process ends before the library is unloaded.
    QPointer<QTimer> timer_;
};

}  // namespace lc::devstore
