// SPDX-License-Identifier: GPL-3.0-or-later
// What the flash reader needs from the library around it: the keep-alive bus
// timer, the log file, the progress display and the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lc::devstore {

// A progress display for one whole-file read; removed when destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(int low, int high, int step) = 0;
    // n = 1 advances by the step, any other n adds n to the position.
    virtual void step(int n) = 0;
    virtual bool cancelled() const = 0;
};

class ReaderHost {
public:
    virtual ~ReaderHost() = default;

    virtual void stopBusTimer() = 0;
    virtual void startBusTimer() = 0;
    // Writes the message log to the log file in debug mode and empties it.
    virtual void writeLog() = 0;
    // Appends text to the log file as it stands (debug mode only).
    virtual void appendToLogFile(std::string_view text) = 0;
    // Shows a progress display titled `title`; may return nullptr.
    virtual std::unique_ptr<Progress> showProgress(const std::string& title) = 0;

    virtual std::uint16_t timeOutMs() const = 0;
    virtual bool debugMode() const = 0;
};

}  // namespace lc::devstore
