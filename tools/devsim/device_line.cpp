// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/devsim/device_line.h"

#include "devbus/src/crc16_kermit.h"
#include "devbus/src/little_endian.h"

#include <algorithm>

namespace lc::devsim {
namespace {

// Turns one request into the bytes the line sends back. respond records the request, lets silent
// devices expire and takes the faults that match; answer then picks the device and builds an
// undamaged frame, or an empty one for silence. respond damages that frame step by step. The order
// counts: changes that need a fitting check byte come first, then those that break, cut or
// surround the frame, and last the timing.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The check covers every byte already in the frame, so an old check byte must be removed before
// this is called again.
void appendCheck(std::vector<std::uint8_t>& frame) { frame.push_back(bus::FrameCheck(frame.data(), frame.size())); }

std::vector<std::uint8_t> shortReply(std::uint8_t first, std::uint32_t fab) {
    std::vector<std::uint8_t> r{first};
    putU32(r, fab);
    appendCheck(r);
    return r;
}

bool has(const std::vector<Fault>& faults, FaultKind kind) {
    return std::any_of(faults.begin(), faults.end(), [&](const Fault& f) { return f.kind == kind; });
}

const Fault* get(const std::vector<Fault>& faults, FaultKind kind) {
    for (const Fault& f : faults)
        if (f.kind == kind) return &f;
    return nullptr;
}

}  // namespace

// Layout: 0x55, four FAB bytes low byte first, status at index 5, length at 6, data from 7, then
// the check byte. Two data bytes make a frame of 10. The fault code in respond relies on these
// indexes.
std::vector<std::uint8_t> serviceReply(std::uint32_t fab, std::uint8_t status, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> r{0x55};
    putU32(r, fab);
    r.push_back(status);
    r.push_back(static_cast<std::uint8_t>(data.size()));
    r.insert(r.end(), data.begin(), data.end());
    appendCheck(r);
    return r;
}

BusDevice* DeviceLine::findActive(std::uint32_t fab) {
    for (BusDevice& d : devices)
        if (d.activated && d.fab == fab) return &d;
    return nullptr;
}

BusDevice* DeviceLine::find(std::uint32_t fab) {
    for (BusDevice& d : devices)
        if (d.fab == fab) return &d;
    return nullptr;
}

std::size_t DeviceLine::countReceived(FaultTarget target) const {
    return static_cast<std::size_t>(
        std::count_if(received_.begin(), received_.end(), [&](const Request& r) { return target.matches(r); }));
}

// Returns copies, because used-up faults are erased before the caller looks at them. A count of 2
// serves two matching requests and then goes; -1 is never counted down and stays until cleared.
std::vector<Fault> DeviceLine::takeFaults(const Request& request) {
    std::vector<Fault> active;
    for (Fault& f : faults_) {
        if (f.count == 0 || !f.target.matches(request)) continue;
        active.push_back(f);
        if (f.count > 0) --f.count;
    }
    faults_.erase(std::remove_if(faults_.begin(), faults_.end(), [](const Fault& f) { return f.count == 0; }),
                  faults_.end());
    return active;
}

void DeviceLine::expireDevices(std::uint32_t nowMs) {
    if (!expire) return;
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // A time-out of 100 still holds at 100 ms and ends at 101.
    for (BusDevice& d : devices)
        if (d.activated && d.timeOut > 0 && nowMs - d.lastAddressedMs > d.timeOut) d.activated = false;
}

std::vector<std::uint8_t> DeviceLine::answer(const Request& r, std::uint32_t nowMs, const std::vector<Fault>& active) {
    switch (r.kind) {
        case Request::Kind::poll:
            // Devices not yet activated answer in their order on the line.
            for (BusDevice& d : devices)
                if (!d.activated) return shortReply(0xFF, d.fab);
            return {};
        case Request::Kind::activate: {
            BusDevice* target = nullptr;
            for (BusDevice& d : devices) {
                // Inactive devices come first, so when two share a FAB number a second activation
                // reaches the second one.
                if (!d.activated && d.fab == r.fab) {
                    target = &d;
                    break;
                }
            }
            if (!target) target = findActive(r.fab);  // a known device is activated again
            if (!target) return {};
            target->activated = true;
            // Without this the time-out would count from an older moment and could end the
            // activation at the next request.
            target->lastAddressedMs = nowMs;
            return shortReply(0x80, target->fab);
        }
        case Request::Kind::service: {
            BusDevice* device = findActive(r.fab);
            if (!device) return {};
            // Answered before handle runs, so the device's state and its last-addressed time stay
            // untouched.
            if (has(active, FaultKind::busy)) return serviceReply(r.fab, kStatusBusy, {});
            if (has(active, FaultKind::refuse)) return serviceReply(r.fab, kStatusRefused, {});
            // The number from the request, not the device's own, which handle may just have
            // changed through kSetFab. The reply and the search for sharing devices go by the old
            // number.
            std::uint32_t fab = r.fab;
            ServiceReply reply = device->handle(r, nowMs);
            // Shortened before the frame is built, so the length and check byte fit the remaining
            // data.
            if (has(active, FaultKind::shortData) && !reply.data.empty()) reply.data.pop_back();
            // Devices that share the FAB number all carry out a write; one answers.
            if (r.write)
                for (BusDevice& other : devices)
                    if (&other != device && other.activated && other.fab == fab) other.handle(r, nowMs);
            return serviceReply(fab, reply.status, reply.data);
        }
    }
    return {};
}

Response DeviceLine::respond(const Request& r, std::uint32_t nowMs) {
    received_.push_back(r);
    // Runs before the answer, so a request that comes too late cannot keep its device active.
    expireDevices(nowMs);
    std::vector<Fault> active = takeFaults(r);

    Response out;
    if (echo && !has(active, FaultKind::noEcho)) out.echo = r.bytes;
    if (has(active, FaultKind::drop)) {
        // The device hears the request but does not answer.
        answer(r, nowMs, active);
        return out;
    }
    std::vector<std::uint8_t> reply = answer(r, nowMs, active);
    if (reply.empty()) return out;

    if (has(active, FaultKind::wrongFab) && reply.size() >= 5) {
        reply[1] ^= 0x01;
        reply.pop_back();
        appendCheck(reply);
    }
    // Only service replies start with 0x55. The frame is rebuilt empty, its check byte removed,
    // the length set to 252 and the data added, 260 bytes in all. A FAB number changed above is
    // kept.
    if (has(active, FaultKind::badLength) && reply[0] == 0x55) {
        std::vector<std::uint8_t> data(252, 0xA5);
        std::uint32_t fab = bus::getU32(reply.data() + 1);
        std::uint8_t status = reply[5];
        reply = serviceReply(fab, status, {});
        reply.pop_back();
        reply[6] = 252;
        reply.insert(reply.end(), data.begin(), data.end());
        appendCheck(reply);
    }
    if (has(active, FaultKind::extraByte)) {
        reply.push_back(bus::FrameCheck(reply.data(), reply.size()));
    }
    if (const Fault* f = get(active, FaultKind::flip); f && reply[0] == 0x55 && reply.size() > 8 && reply[6] > 0) {
        const auto period = static_cast<std::uint32_t>(std::max(f->argOr(1), 1));
        // Only replies with data are counted. A period of 3 hits the 3rd, 6th and 9th; the lower
        // limit of 1 above avoids a division by zero.
        if (++flipCandidates_ % period == 0) {
            // A different byte each time, as noise on the line would hit.
            reply[7 + (flipCandidates_ * 13u) % reply[6]] ^= 0x24;
            reply.pop_back();
            appendCheck(reply);
        }
    }
    // Must follow the steps that compute the check byte anew, or they would undo it.
    if (has(active, FaultKind::corrupt)) reply.back() ^= 0xFF;
    if (const Fault* f = get(active, FaultKind::truncate)) {
        std::size_t cut = std::min<std::size_t>(reply.size(), static_cast<std::size_t>(f->argOr(1)));
        reply.resize(reply.size() - cut);
    }
    if (const Fault* f = get(active, FaultKind::overlong))
        reply.insert(reply.end(), static_cast<std::size_t>(f->argOr(300)), 0x55);
    if (const Fault* f = get(active, FaultKind::garbage)) {
        std::vector<std::uint8_t> noise;
        for (int i = 0; i < f->argOr(5); ++i) noise.push_back(static_cast<std::uint8_t>(0x13 + 7 * i));
        reply.insert(reply.begin(), noise.begin(), noise.end());
    }
    if (const Fault* f = get(active, FaultKind::late)) out.delayMs = f->argOr(200);
    if (const Fault* f = get(active, FaultKind::stall)) {
        // Six bytes end just before the length of a service reply, so the receiver does not yet
        // know how much is to come.
        out.stallAfter = std::min<std::size_t>(6, reply.size());
        out.stallMs = f->argOr(200);
    }
    out.reply = std::move(reply);
    return out;
}

}  // namespace lc::devsim
