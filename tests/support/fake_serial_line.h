// SPDX-License-Identifier: GPL-3.0-or-later
// A serial line whose far end is this process: a pseudo-terminal that
// answers every request the bus library sends with the next queued reply,
// each padded to the length its frame header asks for, and refuses requests
// beyond them at once. The library finds it as COM1 through its own
// configuration file in the temporary folder.
#pragma once

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devbus/src/crc16_kermit.h"

namespace lc::test {

class FakeLine {
public:
    static constexpr std::uint8_t kServiceReply = 0x55;
    static constexpr std::uint8_t kRefused = 0x40;

    // Opens the line and answers on it from a thread of its own.
    void start() {
        char name[256];
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) std::abort();  // no line, no harness
        const auto config = std::filesystem::temp_directory_path() / ("leakcorr-bus-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(config);
        std::ofstream(config / "drv_bus.ini") << "[Ports]\nCOM1=" << name << "\n";
        ::setenv("LEAKCORR_CONFIG_DIR", config.c_str(), 1);
        std::thread([this] { answer(); }).detach();
    }

    // The replies to send, as [flags][length][length bytes]; flags bit 0
    // sets a correct check byte.
    void setReplies(const std::uint8_t* data, std::size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_.clear();
        for (std::size_t at = 0; at + 2 <= size;) {
            const std::uint8_t flags = data[at], length = data[at + 1];
            at += 2;
            std::vector<std::uint8_t> r(data + at, data + std::min(size, at + length));
            at += length;
            replies_.push_back(frame(std::move(r), flags & 1));
        }
    }

private:
    // The length ExchangeFrame waits for: 8 + data bytes of a service reply, else 6.
    static std::vector<std::uint8_t> frame(std::vector<std::uint8_t> r, bool check) {
        std::size_t want = 6;
        if (!r.empty() && r[0] == kServiceReply) want = 8 + (r.size() > 6 ? r[6] : 0);
        r.resize(std::max(want, r.size()), 0);
        if (r[0] == kServiceReply) r.resize(want);
        if (check) r.back() = lc::bus::FrameCheck(r.data(), r.size() - 1);
        return r;
    }

    static std::vector<std::uint8_t> refusal(const std::uint8_t* request, std::size_t n) {
        std::vector<std::uint8_t> r{kServiceReply, 0, 0, 0, 0, kRefused, 0, 0};
        if (n >= 5) std::memcpy(r.data() + 1, request + 1, 4);
        r.back() = lc::bus::FrameCheck(r.data(), r.size() - 1);
        return r;
    }

    void answer() {
        std::uint8_t request[512];
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, -1) <= 0) continue;
            const ssize_t n = ::read(master_, request, sizeof request);
            if (n <= 0) {
                ::usleep(1000);
                continue;
            }
            std::vector<std::uint8_t> reply;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!replies_.empty()) {
                    reply = std::move(replies_.front());
                    replies_.pop_front();
                }
            }
            if (reply.empty()) reply = refusal(request, std::size_t(n));
            if (::write(master_, reply.data(), reply.size()) < 0) continue;
        }
    }

    int master_ = -1, slave_ = -1;
    std::mutex mutex_;
    std::deque<std::vector<std::uint8_t>> replies_;
};

}  // namespace lc::test
