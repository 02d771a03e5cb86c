// SPDX-License-Identifier: GPL-3.0-or-later
// Serves the emulated line on a pseudo-terminal it creates, or on a serial
// device. Runs in the calling thread (the program) or in a thread of its own
// (tests), and hands out the line under a lock for inspection.
#pragma once

#include "tools/devsim/device_line.h"

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace lc::devsim {

class LineServer {
public:
    explicit LineServer(DeviceLine line);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    // Creates a pseudo-terminal; path() is then the end the PC opens.
    bool openPty(std::string* error);
    // Serves an existing serial device, raw 8O1 at `baud`.
    bool openDevice(const std::string& path, std::uint32_t baud, std::string* error);
    const std::string& path() const { return path_; }

    // One line per frame received and reply sent; null for none.
    void setLog(std::FILE* log) { log_ = log; }

    // Serves until stop() is called (from a signal handler or another thread).
    void run();
    void start();  // run() in a thread of its own
    void stop();

    // Waits until every byte the PC sent was answered and no reply is
    // pending; false if that did not happen within `timeoutMs`.
    bool waitIdle(int timeoutMs = 5000);

    // The line's own time in ms, for a PC side in the same process that
    // reads it with requestWritten right after each request it sends: the
    // monotonic clock less every stretch in which the server lagged behind
    // the PC, from the moment a request was written (or a fault's pause was
    // over) until the server had answered every request written. On it a
    // reply comes as early as the emulated device means it to, however late
    // a loaded machine ran the server's thread. The emulated devices keep
    // their own times on it too.
    std::uint32_t lineTimeMs(bool requestWritten = false);

    // Runs `f` on the line under its lock.
    template <typename F>
    auto withLine(F f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(line_);
    }

private:
    void serveRequests();
    void send(const Response& response);
    // Waits up to `ms`; false (the reply is given up) if the PC sends again.
    bool pauseUnlessInterrupted(int ms);
    void writeBytes(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to);
    void setIdle(bool idle);
    bool inputPending() const;
    void logLine(const char* direction, const std::string& text);
    // The server has answered one more request.
    void answered();
    // A fault's pause begins: the device is late on purpose, the line's time
    // runs. It ends, ranOut when it lasted to its deadline.
    void pauseBegins();
    void pauseEnds(bool ranOut, std::int64_t deadlineUs);

    DeviceLine line_;
    FrameParser parser_;
    std::mutex mutex_;
    std::condition_variable idleChanged_;
    bool idle_ = false;
    int fd_ = -1;
    int slaveFd_ = -1;  // held open so the line stays up while the PC closes and reopens it
    int wakeRead_ = -1, wakeWrite_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> serving_{false};  // run() is serving the line
    std::thread thread_;
    std::string path_;
    std::FILE* log_ = nullptr;
    // The lag of the server behind the PC, in µs of the monotonic clock.
    std::mutex lagMutex_;
    bool lagging_ = false;
    std::int64_t lagSinceUs_ = 0;
    std::int64_t lagTotalUs_ = 0;
    std::uint64_t requestsWritten_ = 0;   // by the PC, as it told lineTimeMs
    std::uint64_t requestsAnswered_ = 0;  // by the server
};

}  // namespace lc::devsim
