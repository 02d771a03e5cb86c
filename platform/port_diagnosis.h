// SPDX-License-Identifier: GPL-3.0-or-later
// After the device did not answer: what each port that was tried is, so
// that a missing adapter, a missing group membership and a silent device
// can be told apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/port_check.h"

namespace lc {

struct PortReport {
    std::uint8_t port = 0;
    std::string path;
    PortCheck check;
};

// `port` 1..4, or every port for a search (any other number).
std::vector<PortReport> diagnosePorts(std::uint8_t port);

}  // namespace lc
