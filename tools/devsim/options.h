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
    bool help = false;
    std::string port;        // empty: create a pseudo-terminal
    std::uint32_t baud = 57600;
    std::string link;        // a symbolic link to the pseudo-terminal
    bool echo = true;
    std::string log;         // "-" for stderr
    bool handheld = false;
    std::string flashDir;
    HandheldSettings handheldSettings;
    std::vector<std::uint16_t> hiddenParameters;
    std::vector<std::uint32_t> devices;
    bool expire = false;
    std::optional<std::uint32_t> lastChanged;
    std::vector<Fault> faults;
};

bool parseOptions(int argc, char** argv, Options* options, std::string* error);
const char* helpText();
// The line the options describe; warnings about files left out of the flash.
bool buildLine(const Options& options, DeviceLine* line, std::string* error, std::vector<std::string>* warnings);

}  // namespace lc::devsim
