// SPDX-License-Identifier: GPL-3.0-or-later
// A request frame as a bus device receives it, and the parser that cuts the
// byte stream of the line into frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lc::devsim {

struct Request {
    enum class Kind { poll, activate, service };
    Kind kind = Kind::poll;
    std::vector<std::uint8_t> bytes;  // the whole frame, check byte included
    std::uint32_t fab = 0;
    std::uint8_t service = 0;  // without the write bit
    bool write = false;
    std::uint8_t subCode = 0;
    std::vector<std::uint8_t> payload;  // the L bytes after the header (address and data)

    std::string describe() const;
};

class FrameParser {
public:
    void feed(const std::uint8_t* data, std::size_t size);
    // The next complete frame. Bytes that cannot start a frame, and frames
    // whose check byte is wrong, are skipped one byte at a time.
    std::optional<Request> next();
    bool hasPartial() const { return !buffer_.empty(); }
    // After a pause inside a frame: give up its first byte and look again.
    void dropFirstByte();
    std::size_t skippedBytes() const { return skipped_; }

private:
    std::deque<std::uint8_t> buffer_;
    std::size_t skipped_ = 0;
};

std::string hexBytes(const std::uint8_t* data, std::size_t size);

}  // namespace lc::devsim
