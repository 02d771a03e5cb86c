// SPDX-License-Identifier: GPL-3.0-or-later
// The far end of a serial line as a script: every request the bus library
// sends is answered with the next queued reply, padded to the length its
// frame header asks for, and requests beyond the script are refused at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "devbus/src/crc16_kermit.h"

namespace lc::test {

class BusReplyScript {
public:
    static constexpr std::uint8_t kServiceReply = 0x55;
    static constexpr std::uint8_t kRefused = 0x40;

    // The replies to send, as [flags][length][length bytes]; flags bit 0
    // sets a correct check byte.
    void setReplies(const std::uint8_t* data, std::size_t size) {
        replies_.clear();
        for (std::size_t at = 0; at + 2 <= size;) {
            const std::uint8_t flags = data[at], length = data[at + 1];
            at += 2;
            std::vector<std::uint8_t> r(data + at, data + std::min(size, at + length));
            at += length;
            replies_.push_back(frame(std::move(r), flags & 1));
        }
    }

    // The answer to the request of `n` bytes.
    std::vector<std::uint8_t> answer(const std::uint8_t* request, std::size_t n) {
        if (replies_.empty()) return refusal(request, n);
        std::vector<std::uint8_t> reply = std::move(replies_.front());
        replies_.pop_front();
        return reply;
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

    std::deque<std::vector<std::uint8_t>> replies_;
};

}  // namespace lc::test
