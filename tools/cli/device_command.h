// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli device: the handheld correlator's flash file system.
//   device ls [--port P]            lists the files of the device's directory
//   device get NAME DEST [--port P] copies the file NAME to DEST (a file or a folder)
// P is a port number 1..4 of the bus settings, or a serial device path;
// without --port ports 1 to 4 are searched for the device.
#pragma once

#include <string>
#include <vector>

namespace lc::cli {

// `args` are the words after "device" (a leading "device" is skipped too).
// Returns the process exit code.
int runDeviceCommand(const std::vector<std::string>& args);

}  // namespace lc::cli
