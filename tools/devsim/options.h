// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of devsim.
#pragma once

#include "tools/devsim/device_line.h"
#include "tools/devsim/handheld.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lc::devsim {

struct Options {
    std::string helpText;  // --help or --version: the text to print instead of serving
    bool quiet = false;    // no warnings on standard error
    std::string port;      // empty: create a pseudo-terminal
    std::uint32_t baud = 57600;
    std::string link;  // a symbolic link to the pseudo-terminal
    bool echo = true;
    std::string log;  // "-" for stderr
    bool handheld = false;
    std::string flashDir;
    HandheldSettings handheldSettings;
    std::vector<std::uint16_t> hiddenParameters;
    std::vector<std::uint32_t> devices;
    bool expire = false;
    std::optional<std::uint32_t> lastChanged;
    std::vector<Fault> faults;
};

// False with the message in `error` for a bad command line.
bool parseOptions(int argc, char** argv, Options* options, std::string* error);
// What devsim --help prints.
std::string helpText();
// The line the options describe; warnings about files left out of the flash.
bool buildLine(const Options& options, DeviceLine* line, std::string* error, std::vector<std::string>* warnings);

}  // namespace lc::devsim
