// SPDX-License-Identifier: GPL-3.0-or-later
// A reader host that records what the reader asks of it.
#pragma once

#include <string>
#include <vector>

#include "devstore/reader/reader_host.h"

namespace lc::devstore::test {

// What one progress display was told. The entry stays after the display is gone, and removed then
// turns true.
struct ProgressRecord {
    std::string title;
    int low = 0, high = 0, steps = 0;
    bool removed = false;
};

class FakeHost : public ReaderHost {
public:
    // Negative means never; 0 cancels before the first step. Each display counts its own steps.
    int cancelAfterSteps = -1;  // the user presses Cancel after this many steps
    bool debug = false;
    std::uint16_t timeOut = 3000;
    std::vector<std::string> events;  // "stop", "start", "log"
    std::vector<std::vector<std::string>> writtenLogs;
    std::string logFileText;
    std::vector<ProgressRecord> progress;
    // Not owned. While it is null, writeLog notes only the event.
    MessageLog* log = nullptr;

    void stopBusTimer() override { events.push_back("stop"); }
    void startBusTimer() override { events.push_back("start"); }
    void writeLog() override {
        events.push_back("log");
        if (log) {
            // The messages are copied before the log is cleared, so each entry holds just those
            // added since the last write.
            writtenLogs.push_back(log->messages());
            log->clear();
        }
    }
    void appendToLogFile(std::string_view text) override { logFileText += text; }
    std::unique_ptr<Progress> showProgress(const std::string& title) override {
        progress.push_back({title});
        // The display gets an index, as a reference into progress would break when a further
        // display makes the vector grow. The host must outlive its displays, whose destructor
        // writes to it.
        return std::make_unique<Display>(*this, progress.size() - 1);
    }
    std::uint16_t timeOutMs() const override { return timeOut; }
    bool debugMode() const override { return debug; }

    // Looks only at the log written last; messages still waiting in log do not count.
    std::string lastMessage() const {
        return writtenLogs.empty() || writtenLogs.back().empty() ? std::string() : writtenLogs.back().back();
    }

private:
    class Display : public Progress {
    public:
        Display(FakeHost& host, std::size_t index) : host_(host), index_(index) {}
        ~Display() override { host_.progress[index_].removed = true; }
        void setRange(int low, int high, int) override {
            host_.progress[index_].low = low;
            host_.progress[index_].high = high;
        }
        // Counts calls, whatever amount is passed.
        void step(int) override { ++host_.progress[index_].steps; }
        bool cancelled() const override {
            return host_.cancelAfterSteps >= 0 && host_.progress[index_].steps >= host_.cancelAfterSteps;
        }

    private:
        FakeHost& host_;
        std::size_t index_;
    };
};

}  // namespace lc::devstore::test
