// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/devsim/request.h"

#include "devbus/src/crc16_kermit.h"
#include "devbus/src/little_endian.h"

#include <cstdio>

namespace lc::devsim {
// Cuts the received byte stream into checked request frames and renders them as text. feed()
// appends bytes, and next() takes one frame at a time off the front until it returns nothing. The
// first byte fixes the kind and length of a frame, the last is its check byte. An incomplete frame
// stays in the shared buffer and holds up what follows until more bytes arrive or dropFirstByte()
// is called.
std::string hexBytes(const std::uint8_t* data, std::size_t size) {
    std::string out;
    // Room for a space, two digits and the terminating zero.
    char item[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(item, sizeof item, i ? " %02X" : "%02X", data[i]);
        out += item;
    }
    return out;
}

std::string Request::describe() const {
    char head[96];
    switch (kind) {
        case Kind::poll: std::snprintf(head, sizeof head, "poll"); break;
        case Kind::activate: std::snprintf(head, sizeof head, "activate %u", fab); break;
        case Kind::service:
            std::snprintf(head, sizeof head, "%s %u service %u/%u", write ? "write" : "read", fab, service, subCode);
            break;
    }
    return std::string(head) + " [" + hexBytes(bytes.data(), bytes.size()) + "]";
}

void FrameParser::feed(const std::uint8_t* data, std::size_t size) { buffer_.insert(buffer_.end(), data, data + size); }

void FrameParser::dropFirstByte() {
    if (buffer_.empty()) return;
    buffer_.pop_front();
    ++skipped_;
}

std::optional<Request> FrameParser::next() {
    while (!buffer_.empty()) {
        std::size_t need = 0;
        switch (buffer_[0]) {
            case 0x00: need = 2; break;
            case 0x80: need = 6; break;
            case 0xAA:
                // The length byte is at index 7, so eight bytes are needed before the size is
                // known. With length 4 the frame has 9 + 4 = 13 bytes.
                if (buffer_.size() < 8) return std::nullopt;
                need = 9 + std::size_t(buffer_[7]);
                break;
            default: dropFirstByte(); continue;
        }
        if (buffer_.size() < need) return std::nullopt;
        std::vector<std::uint8_t> frame(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(need));
        // Gives up one byte, not the whole frame, because a real frame may start inside the bytes
        // that failed.
        if (frame.back() != bus::FrameCheck(frame.data(), need - 1)) {
            dropFirstByte();
            continue;
        }
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(need));
        Request r;
        r.bytes = frame;
        if (frame[0] == 0x00) {
            r.kind = Request::Kind::poll;
        } else if (frame[0] == 0x80) {
            r.kind = Request::Kind::activate;
            r.fab = bus::getU32(frame.data() + 1);
        } else {
            r.kind = Request::Kind::service;
            r.fab = bus::getU32(frame.data() + 1);
            // A byte of 0x50 has the write bit 0x40 set and leaves service 0x10, which is 16.
            r.write = (frame[5] & 0x40) != 0;
            r.service = frame[5] & 0x3F;
            r.subCode = frame[6];
            // Leaves out the eight header bytes and the check byte; empty for length 0.
            r.payload.assign(frame.begin() + 8, frame.end() - 1);
        }
        return r;
    }
    return std::nullopt;
}

}  // namespace lc::devsim
