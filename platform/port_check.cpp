// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_check.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace lc {

// Finds out why a serial device cannot be used and words it for the user. checkPort makes the
// system calls and hands their errno values to classifyPort, which picks the state without
// touching the device; portProblemText and portStateName turn that state into a sentence or a
// word. The order of the tests in classifyPort matters: a stat error is judged first, because
// status says nothing then, and the file type comes before the errno of the open.
PortCheck classifyPort(int statError, const struct stat& status, int openError, const std::string& group) {
    PortCheck check;
    // For a plain file both errno values are 0, so the state becomes notADevice while error stays
    // 0.
    check.error = statError ? statError : openError;
    if (statError == ENOENT || statError == ENOTDIR) {
        check.state = PortState::missing;
    } else if (statError == EACCES) {
        // A folder on the way may not be searched.
        check.state = PortState::noPermission;
    } else if (statError) {
        check.state = PortState::unusable;
    } else if (!S_ISCHR(status.st_mode) || openError == ENOTTY) {
        // A character device that is no terminal (/dev/null) is no port either.
        check.state = PortState::notADevice;
    } else if (openError == EACCES || openError == EPERM) {
        check.state = PortState::noPermission;
        // Only a refused open names the group; after a refused stat the node's owner is unknown
        // and the group stays empty.
        check.group = group;
    } else if (openError == ENXIO || openError == ENODEV || openError == EIO) {
        check.state = PortState::noHardware;
    } else if (openError == EBUSY || openError == EWOULDBLOCK) {
        // EWOULDBLOCK: another program holds the lock the bus takes.
        check.state = PortState::busy;
    } else if (openError) {
        check.state = PortState::unusable;
    }
    return check;
}

namespace {

// The name found points into buffer, so it is copied into the returned string before buffer goes.
// A failed lookup or a group without an entry gives the number as text, such as 1234.
std::string groupName(gid_t gid) {
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->gr_name;
    return std::to_string(gid);
}

}  // namespace

PortCheck checkPort(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return classifyPort(errno, status, 0, {});
    if (!S_ISCHR(status.st_mode)) return classifyPort(0, status, 0, {});
    // O_NOCTTY keeps the port from becoming this process's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int openError = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // The port is taken as the bus takes it: a terminal, and the lock
        // on it free. (The lock is given back with the close.)
        if (!::isatty(fd))
            openError = ENOTTY;
        else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            openError = errno;
        ::close(fd);
    }
    return classifyPort(0, status, openError, openError ? groupName(status.st_gid) : std::string());
}

std::string portProblemText(const std::string& path, const PortCheck& check) {
    switch (check.state) {
        case PortState::usable: return {};
        case PortState::missing:
            // Searching backwards from position 0 tests the prefix alone: /tmp/x gets the short
            // text without the hint about adapters.
            if (path.rfind("/dev/", 0) != 0) return path + " does not exist";
            return path +
                   " does not exist (is the adapter plugged in? USB serial adapters appear as /dev/ttyUSB0 "
                   "or /dev/ttyACM0)";
        case PortState::notADevice: return path + " is no serial device";
        case PortState::noHardware: return "there is no serial port behind " + path;
        case PortState::noPermission:
            // Without a group name, or with root as the group, there is no group to advise
            // joining.
            if (check.group.empty() || check.group == "root") return "no permission to open " + path;
            return "no permission to open " + path + ": join the group " + check.group + " (sudo usermod -aG " +
                   check.group + " $USER, then log in again)";
        case PortState::busy: return path + " is in use by another program";
        case PortState::unusable: return path + " cannot be opened: " + std::strerror(check.error);
    }
    return {};
}

const char* portStateName(PortState state) {
    switch (state) {
        case PortState::usable: return "usable";
        case PortState::missing: return "missing";
        case PortState::notADevice: return "not_a_device";
        case PortState::noHardware: return "no_hardware";
        case PortState::noPermission: return "no_permission";
        case PortState::busy: return "busy";
        case PortState::unusable: return "unusable";
    }
    return "unusable";
}

}  // namespace lc
