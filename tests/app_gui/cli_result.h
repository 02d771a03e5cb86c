// SPDX-License-Identifier: GPL-3.0-or-later
// The command line run on a measurement the window saved, and numbers read
// from its JSON report.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lc::test {

// Runs leakcorr-cli with `args` and returns what it printed.
inline std::string runCli(const std::string& args) {
    const std::string cmd = std::string(LEAKCORR_CLI) + " " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// The number after "key": in the JSON text.
inline double jsonNumber(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return -1e30;
    return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

}  // namespace lc::test
