// SPDX-License-Identifier: GPL-3.0-or-later
// After the device did not answer: what is wrong with each port that was
// tried, so that a crew can tell a missing adapter, a missing group
// membership and a silent device apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/port_check.h"

namespace lc::cli {

struct PortReport {
    std::uint8_t port = 0;
    std::string path;
    PortCheck check;
};

// `port` 1..4, or every port for a search (any other number).
std::vector<PortReport> diagnosePorts(std::uint8_t port);

// One line per port: "port 2 (/dev/ttyUSB0): no permission ... join the group dialout".
std::string portDiagnosisText(const std::vector<PortReport>& reports);

nlohmann::ordered_json portsJson(const std::vector<PortReport>& reports);

}  // namespace lc::cli
