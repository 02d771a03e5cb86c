// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated bus line: the devices on it, who answers which frame, the
// echo, and the faults injected into the replies.
#pragma once

#include "tools/devsim/bus_device.h"
#include "tools/devsim/faults.h"
#include "tools/devsim/request.h"

#include <cstdint>
#include <vector>

namespace lc::devsim {

// What the line sends back for one request.
struct Response {
    std::vector<std::uint8_t> echo;
    std::vector<std::uint8_t> reply;  // the device's reply, empty when none answers
    int delayMs = 0;                  // the reply starts this late
    std::size_t stallAfter = 0;       // with stallMs: reply bytes sent before the pause
    int stallMs = 0;
};

class DeviceLine {
public:
    std::vector<BusDevice> devices;
    bool echo = true;
    bool expire = false;  // devices drop off when not addressed within their time-out

    void addFault(const Fault& fault) { faults_.push_back(fault); }
    void clearFaults() { faults_.clear(); }

    Response respond(const Request& request, std::uint32_t nowMs);

    // Every request received, in order.
    const std::vector<Request>& received() const { return received_; }
    void clearReceived() { received_.clear(); }
    std::size_t countReceived(FaultTarget target) const;

    BusDevice* findActive(std::uint32_t fab);
    BusDevice* find(std::uint32_t fab);

private:
    std::vector<std::uint8_t> answer(const Request& request, std::uint32_t nowMs, const std::vector<Fault>& active);
    std::vector<Fault> takeFaults(const Request& request);
    void expireDevices(std::uint32_t nowMs);

    std::vector<Fault> faults_;
    std::vector<Request> received_;
    std::uint32_t flipCandidates_ = 0;  // replies a flip fault applied to so far
};

// Builds a reply frame (check byte appended).
std::vector<std::uint8_t> serviceReply(std::uint32_t fab, std::uint8_t status, const std::vector<std::uint8_t>& data);

}  // namespace lc::devsim
