// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_diagnosis.h"

#include "platform/serial_port_map.h"

namespace lc {

// Resolves and checks ports 1 to 4 in ascending order, skipping the others when one is asked for:
// 3 gives one report, 0 or 9 gives four.
std::vector<PortReport> diagnosePorts(std::uint8_t port) {
    std::vector<PortReport> reports;
    for (std::uint8_t n = 1; n <= 4; ++n) {
        if (port >= 1 && port <= 4 && n != port) continue;
        PortReport r;
        r.port = n;
        r.path = portDevicePath(n);
        r.check = checkPort(r.path);
        reports.push_back(std::move(r));
    }
    return reports;
}

}  // namespace lc
