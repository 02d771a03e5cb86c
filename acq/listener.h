// SPDX-License-Identifier: GPL-3.0-or-later
// Listening to the sensors: blocks in A/D units played through a sound
// card's output on a thread of their own, so the window goes on while the
// card plays. Channel 1 or 2 is heard on both sides, or both as they are.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acq/sound_card_failure.h"

namespace lc {

class Listener {
public:
    Listener() = default;
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Starts playing into the output PCM `name` at `rateHz`; what plays
    // already stops first. `channel` 1, 2 or 0 for both.
    void start(const std::string& name, double rateHz, int channel);
    // Queues `count` samples of each channel (A/D units) to be heard.
    void feed(const int32_t* channel1, const int32_t* channel2, std::size_t count);
    // Stops at once; what is queued is dropped.
    void stop();
    // Waits until everything queued is heard (for the tests and the end).
    void finish();

    bool active() const { return thread_.joinable(); }
    double rate() const { return rate_; }
    // Why the output stopped playing, taken once.
    SoundCardFailure takeFailure();

private:
    void play(std::string name, double rateHz, int channel);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<int16_t>> queue_;
    bool stopping_ = false;
    bool draining_ = false;
    double rate_ = 0;
    SoundCardFailure failure_;
};

}  // namespace lc
