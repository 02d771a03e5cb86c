// SPDX-License-Identifier: GPL-3.0-or-later
// The window's display timer: one periodic tick between runs. A run or a
// modal command stops it and starts it again at its end.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace lc::gui {

class DisplayTimer {
public:
    explicit DisplayTimer(std::function<void()> onTick) : onTick_(std::move(onTick)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { onTick_(); });
    }

    // Starts (or restarts) the timer; false when it could not be started.
    bool start(int periodMs) {
        timer_.start(periodMs);
        return timer_.isActive();
    }
    void stop() { timer_.stop(); }
    bool isActive() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }

private:
    QTimer timer_;
    std::function<void()> onTick_;
};

}  // namespace lc::gui
