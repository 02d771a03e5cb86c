// SPDX-License-Identifier: GPL-3.0-or-later
#include <time.h>

#include <cstdio>

#include "devstore/core/host_ui.h"

namespace lc::devstore {

namespace {

// Serves a host without an event loop: messages and progress go to the callbacks it has set, and
// time comes from the monotonic clock. A progress object reports 0 when its range is set, 1 for a
// step and 2 when it is destroyed, so its lifetime is the span of the display. The callback and
// its context must stay valid until then.
class CallbackProgress : public Progress {
public:
    CallbackProgress(DevstoreProgressCallback callback, void* context, std::string title)
        : callback_(callback), context_(context), title_(std::move(title)) {}
    ~CallbackProgress() override { callback_(context_, 2, title_.c_str(), position_, high_); }

    void setRange(int low, int high, int step) override {
        position_ = low;
        high_ = high;
        step_ = step;
        // Cancelling sticks: a later 0 from the callback, or a new range, does not clear it.
        if (callback_(context_, 0, title_.c_str(), position_, high_) != 0) cancelled_ = true;
    }
    void step(int n) override {
        // An n of 1 means one configured step: after setRange(0, 100, 5), step(1) moves by 5 but
        // step(3) by 3.
        position_ += n == 1 ? step_ : n;
        if (callback_(context_, 1, title_.c_str(), position_, high_) != 0) cancelled_ = true;
    }
    bool cancelled() const override { return cancelled_; }

private:
    DevstoreProgressCallback callback_;
    void* context_;
    std::string title_;
    int position_ = 0;
    int high_ = 0;
    int step_ = 1;
    bool cancelled_ = false;
};

}  // namespace

void ConsoleUi::messageBox(const std::string& caption, const std::string& text) {
    if (messageCallback_) {
        messageCallback_(messageContext_, caption.c_str(), text.c_str());
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

std::unique_ptr<Progress> ConsoleUi::showProgress(const std::string& title, const std::string&) {
    // Without a callback the caller gets a null pointer and has to allow for it.
    if (!progressCallback_) return nullptr;
    return std::make_unique<CallbackProgress>(progressCallback_, progressContext_, title);
}

std::uint64_t ConsoleUi::nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
}

void ConsoleUi::sleepMs(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep leaves the remaining time in ts, so the next
    // turn sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0) {}
}

}  // namespace lc::devstore
