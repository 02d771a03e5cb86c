// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/listener.h"

#include <algorithm>

#include "acq/sound_player.h"

namespace lc {
namespace {

// At most this many blocks wait: a card that plays slower than they come
// loses the oldest rather than memory growing.
constexpr std::size_t kMaxQueuedBlocks = 256;

// An A/D unit back to the 16-bit scale of the card (full scale ±2048 → ±32768).
int16_t toSample16(int32_t units) { return int16_t(std::clamp(units * 16, -32768, 32767)); }

}  // namespace

// Plays measured blocks on a sound card from a worker thread. feed converts both channels to
// interleaved 16-bit frames and queues them; play takes them off and hands them to a SoundPlayer.
// The mutex guards the queue, the two end flags and the failure while the worker runs. stop
// discards what is queued, finish lets it play out, and both wait for the thread to end.
Listener::~Listener() { stop(); }

void Listener::start(const std::string& name, double rateHz, int channel) {
    stop();
    // stop has joined the old worker, so no thread is reading these while they are reset.
    stopping_ = draining_ = false;
    failure_ = {};
    rate_ = rateHz;
    thread_ = std::thread(&Listener::play, this, name, rateHz, channel);
}

void Listener::feed(const int32_t* channel1, const int32_t* channel2, std::size_t count) {
    if (!active() || count == 0) return;
    std::vector<int16_t> frames(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        frames[2 * i] = toSample16(channel1[i]);
        frames[2 * i + 1] = toSample16(channel2[i]);
    }
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= kMaxQueuedBlocks) queue_.pop_front();
        queue_.push_back(std::move(frames));
    }
    wake_.notify_one();
}

void Listener::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    // Joined outside the lock, because the worker needs the mutex to see the flag.
    if (thread_.joinable()) thread_.join();
}

void Listener::finish() {
    {
        std::lock_guard lock(mutex_);
        draining_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

SoundCardFailure Listener::takeFailure() {
    std::lock_guard lock(mutex_);
    SoundCardFailure f = failure_;
    failure_ = {};
    return f;
}

void Listener::play(std::string name, double rateHz, int channel) {
    SoundCardFailure failure;
    // The card is opened on the worker, so start does not wait for it and an open error shows up
    // only through takeFailure.
    std::unique_ptr<SoundPlayer> player = SoundPlayer::open(name, rateHz, failure);
    bool drained = false;
    for (;;) {
        std::vector<int16_t> frames;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || draining_ || !queue_.empty(); });
            // stop takes precedence over finish; draining ends only once the queue is empty.
            drained = !stopping_ && queue_.empty() && draining_;
            if (stopping_ || drained) break;
            frames = std::move(queue_.front());
            queue_.pop_front();
        }
        // Played without the lock held, so feed can go on queueing meanwhile.
        if (player && !player->play(frames.data(), frames.size() / 2, channel, failure)) player.reset();
        // Without a player the loop keeps running and throws blocks away until told to end. The
        // first failure is kept until takeFailure collects it.
        if (!player) {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = failure;
            queue_.clear();
        }
    }
    if (player && drained) player->finish();
    // Covers a card that failed to open when no block ever arrived to report it.
    if (!player && failure) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
    }
}

}  // namespace lc
