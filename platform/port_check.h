// SPDX-License-Identifier: GPL-3.0-or-later
// Why a serial device cannot be used, in terms a crew can act on: it is not
// there, there is no serial port behind it, the user may not open it (and
// which group to join), or another program holds it.
#pragma once

#include <sys/stat.h>

#include <string>

namespace lc {

enum class PortState {
    usable,
    missing,       // no such file
    notADevice,    // a file, but no character device, or one that is no terminal
    noHardware,    // the node is there, no serial port behind it (ENXIO, ENODEV, EIO)
    noPermission,  // EACCES or EPERM; `group` owns the node
    busy,          // another program holds it (EBUSY, or its lock: EWOULDBLOCK)
    unusable,      // any other failure; `error` says which
};

struct PortCheck {
    PortState state = PortState::usable;
    std::string group;  // the node's group, for noPermission
    int error = 0;      // errno of the failed step
};

// What stat (its errno, 0 when it succeeded, and `status`) and the open that
// followed it (its errno, 0 when it succeeded) say; `group` names the node's
// group. No system call: the tests feed it what they need.
PortCheck classifyPort(int statError, const struct stat& status, int openError, const std::string& group);

// Looks at `path`: stat, then an open for reading and writing, whether it is
// a terminal and whether its lock is free, closed again at once. A port this
// process holds itself looks busy: check it once it is closed.
PortCheck checkPort(const std::string& path);

// One line for a person: what is wrong with `path` and what to do; empty
// for a usable port.
std::string portProblemText(const std::string& path, const PortCheck& check);

// The state as a word for JSON: "usable", "missing", "no_permission", ...
const char* portStateName(PortState state);

}  // namespace lc
