// SPDX-License-Identifier: GPL-3.0-or-later
// What the library needs from the process it runs in: message boxes, the
// progress display, the event loop and its timer, the clock. A Qt host gets
// dialogs and a QTimer; any other host gets callbacks it can set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "devstore/devstore_objects.h"
#include "devstore/reader/reader_host.h"

namespace lc::devstore {

class HostUi {
public:
    virtual ~HostUi() = default;

    // An error message with the library's caption.
    virtual void messageBox(const std::string& caption, const std::string& text) = 0;
    virtual std::unique_ptr<Progress> showProgress(const std::string& title, const std::string& cancelText) = 0;
    // Dispatches whatever waits in the host's event queue.
    virtual void processEvents() = 0;
    // Runs onTick every periodMs from the host's event loop. False when the
    // host has none; the library then services the timer when it is called.
    virtual bool startTimer(int periodMs, std::function<void()> onTick) = 0;
    virtual void stopTimer() = 0;
    virtual std::uint64_t nowMs() = 0;
    virtual void sleepMs(int ms) = 0;

    void setProgressCallback(DevstoreProgressCallback callback, void* context) {
        progressCallback_ = callback;
        progressContext_ = context;
    }
    void setMessageCallback(DevstoreMessageCallback callback, void* context) {
        messageCallback_ = callback;
        messageContext_ = context;
    }

protected:
    DevstoreProgressCallback progressCallback_ = nullptr;
    void* progressContext_ = nullptr;
    DevstoreMessageCallback messageCallback_ = nullptr;
    void* messageContext_ = nullptr;
};

// The host without an event loop: messages go to the message callback (else
// to standard error), progress to the progress callback (else nowhere), and
// the bus timer is serviced when the library is called.
class ConsoleUi : public HostUi {
public:
    void messageBox(const std::string& caption, const std::string& text) override;
    std::unique_ptr<Progress> showProgress(const std::string& title, const std::string& cancelText) override;
    void processEvents() override {}
    bool startTimer(int, std::function<void()>) override { return false; }
    void stopTimer() override {}
    std::uint64_t nowMs() override;
    void sleepMs(int ms) override;
};

}  // namespace lc::devstore
