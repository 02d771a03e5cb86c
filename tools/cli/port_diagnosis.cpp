// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/port_diagnosis.h"

namespace lc::cli {

// Words the outcome of a port check as text lines or as JSON, one entry per report in the order
// given. A usable port is listed as well, since it opened and still no device answered.
std::string portDiagnosisText(const std::vector<PortReport>& reports) {
    std::string text;
    for (const PortReport& r : reports) {
        text += "port " + std::to_string(r.port) + ": ";
        text += r.check.state == PortState::usable ? r.path + " opens, but no device answered on it"
                                                   : portProblemText(r.path, r.check);
        text += "\n";
    }
    return text;
}

nlohmann::ordered_json portsJson(const std::vector<PortReport>& reports) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PortReport& r : reports) {
        nlohmann::ordered_json j{{"port", r.port}, {"path", r.path}, {"state", portStateName(r.check.state)}};
        // The group key appears only when the check named one, so readers must treat it as
        // optional.
        if (!r.check.group.empty()) j["group"] = r.check.group;
        j["message"] = r.check.state == PortState::usable ? "no device answered" : portProblemText(r.path, r.check);
        list.push_back(j);
    }
    return list;
}

}  // namespace lc::cli
