// SPDX-License-Identifier: GPL-3.0-or-later
// What is wrong with each port that was tried, for the command line: a
// line of text per port, or JSON.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/port_diagnosis.h"

namespace lc::cli {

// One line per port: "port 2 (/dev/ttyUSB0): no permission ... join the group dialout".
std::string portDiagnosisText(const std::vector<PortReport>& reports);

nlohmann::ordered_json portsJson(const std::vector<PortReport>& reports);

}  // namespace lc::cli
