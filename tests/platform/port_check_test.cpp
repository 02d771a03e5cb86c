// SPDX-License-Identifier: GPL-3.0-or-later
// Telling apart why a serial port cannot be used, and which device each of
// the bus's ports is.
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "platform/ini_file.h"
#include "platform/port_check.h"
#include "platform/serial_port_map.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

// Only the mode is filled in: the node's type and read and write for owner and group. Everything
// else is zero, and a `type` of 0 stands for no kind of node, as in the rows where stat fails.
struct stat statusOf(mode_t type) {
    struct stat st {};
    st.st_mode = type | 0660;
    return st;
}

// The classification gets its results of stat and open as plain errno values, 0 meaning success,
// so each failure can be tried without a device that produces it.
TEST(PortCheck, WhatStatAndOpenSayIsToldApart) {
    struct Case {
        const char* what;
        int statError;
        mode_t type;
        int openError;
        PortState state;
        const char* inText;
    };
    const Case cases[] = {
        {"a node that opens", 0, S_IFCHR, 0, PortState::usable, ""},
        {"no such node", ENOENT, 0, 0, PortState::missing, "/dev/ttyUSB0 does not exist (is the adapter plugged in?"},
        {"a folder on the way is a file", ENOTDIR, 0, 0, PortState::missing, "does not exist"},
        {"a folder on the way is closed", EACCES, 0, 0, PortState::noPermission, "no permission to open"},
        {"a plain file", 0, S_IFREG, 0, PortState::notADevice, "is no serial device"},
        {"no permission", 0, S_IFCHR, EACCES, PortState::noPermission,
         "no permission to open /dev/ttyUSB0: join the group dialout (sudo usermod -aG dialout $USER"},
        {"not permitted", 0, S_IFCHR, EPERM, PortState::noPermission, "join the group dialout"},
        {"a UART placeholder", 0, S_IFCHR, EIO, PortState::noHardware, "there is no serial port behind /dev/ttyUSB0"},
        {"an unplugged adapter's node", 0, S_IFCHR, ENXIO, PortState::noHardware, "no serial port behind"},
        {"held by another program", 0, S_IFCHR, EBUSY, PortState::busy, "in use by another program"},
        {"locked by another program", 0, S_IFCHR, EWOULDBLOCK, PortState::busy, "in use by another program"},
        {"a device that is no terminal", 0, S_IFCHR, ENOTTY, PortState::notADevice, "is no serial device"},
        {"anything else", 0, S_IFCHR, EINVAL, PortState::unusable, "cannot be opened: Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PortCheck check = classifyPort(c.statError, statusOf(c.type), c.openError, "dialout");
        EXPECT_EQ(check.state, c.state);
        const std::string text = portProblemText("/dev/ttyUSB0", check);
        EXPECT_NE(text.find(c.inText), std::string::npos) << text;
        // The row for a usable port looks for an empty string, which is found in any text; this
        // line is what makes sure that a usable port gets no message and each other state gets
        // one.
        EXPECT_EQ(text.empty(), c.state == PortState::usable);
        // A group is named only when the open itself was refused. With EACCES from stat the state
        // is noPermission too, but the node could not be looked at, so there is no group to
        // report.
        EXPECT_EQ(check.group.empty(), !(c.state == PortState::noPermission && c.openError)) << check.group;
    }
    // A node of root's group gives no group to join.
    const PortCheck rootOnly = classifyPort(0, statusOf(S_IFCHR), EACCES, "root");
    EXPECT_EQ(portProblemText("/dev/ttyS0", rootOnly), "no permission to open /dev/ttyS0");
    EXPECT_STREQ(portStateName(PortState::noPermission), "no_permission");
}

TEST(PortCheck, RealNodes) {
    test::TempDir dir;
    std::ofstream(dir / "plain") << "x";
    EXPECT_EQ(checkPort((dir / "absent").string()).state, PortState::missing);
    EXPECT_EQ(checkPort((dir / "plain").string()).state, PortState::notADevice);
    // A path that leads through a plain file fails with ENOTDIR, which counts as missing and not
    // as "no device".
    EXPECT_EQ(checkPort((dir / "plain" / "x").string()).state, PortState::missing);
    int master = -1, slave = -1;
    char name[256] = {};
    // The slave side of a pseudo-terminal is a real terminal node, so the usable case needs no
    // serial hardware.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_EQ(checkPort(name).state, PortState::usable) << name;
    // /dev/null is a character device and opens, but it is no terminal, so the file type alone
    // does not decide.
    EXPECT_EQ(checkPort("/dev/null").state, PortState::notADevice);
    // Held under the lock the bus takes, by an open of its own as another
    // program's would be.
    const int holder = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The lock hangs on this open file description, so the separate open in checkPort() meets it
    // although both are in one process. LOCK_NB makes the test fail rather than wait if the lock
    // is already taken.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(checkPort(name).state, PortState::busy);
    ::close(holder);
    EXPECT_EQ(checkPort(name).state, PortState::usable) << "the lock is free again";
    ::close(slave);
    ::close(master);
}

// A pseudo-terminal nobody but its owner may open, looked at by another
// user: as root permissions do not stop an open, so the check runs in a
// child that gives up root; a user who is not root takes the permissions
// from their own node.
TEST(PortCheck, ANodeThatMayNotBeOpenedNamesItsGroup) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_EQ(::chmod(name, 0600), 0);
    // As root the node can be given to the group a serial line has on Debian.
    if (const struct group* dialout = ::getgrnam("dialout"); dialout && ::geteuid() == 0) {
        // uid_t(-1) leaves the owner as it is; only the group changes.
        ASSERT_EQ(::chown(name, uid_t(-1), dialout->gr_gid), 0);
        ASSERT_EQ(::chmod(name, 0660), 0);
    }
    struct stat st {};
    ASSERT_EQ(::stat(name, &st), 0);
    const struct group* g = ::getgrgid(st.st_gid);
    // A group without an entry in the group database is expected under its number.
    const std::string group = g ? g->gr_name : std::to_string(st.st_gid);
    const bool root = ::geteuid() == 0;
    if (!root) {
        // With no permission bits left even the owner is refused, since only root passes over
        // them. That lets an ordinary user see the same refusal without changing identity.
        ASSERT_EQ(::chmod(name, 0), 0);
    }

    int pipeFds[2];
    // The pipe must exist before the fork, so that both processes hold its ends and the child can
    // send its findings back.
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child drops its groups first, then the group id and the user id last, because after
    // setuid() it would no longer have the right to change the others. It leaves through _exit(),
    // so the exit handlers and buffered output copied from the parent do not run a second time.
    if (child == 0) {
        ::close(pipeFds[0]);
        // nobody: no owner of the node and in none of its groups.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const PortCheck check = checkPort(name);
        // The first line is the state's name and the group, such as "no_permission dialout"; the
        // message follows on the next. The parent takes them apart at the first line break.
        const std::string line = std::string(portStateName(check.state)) + " " + check.group + "\n" +
                                 portProblemText(name, check);
        (void)!::write(pipeFds[1], line.data(), line.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string seen;
    char buffer[512];
    // read() returns 0 only once every write end is closed, which is why the parent closed its own
    // before this loop. Reading before waitpid() also keeps the child from blocking on a full
    // pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(slave);
    ::close(master);
    // Exit code 2 is the child's sign that it is still root, in which case its findings would say
    // nothing about permissions.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not give up root";
    EXPECT_EQ(seen.substr(0, seen.find('\n')), "no_permission " + group) << seen;
    if (group != "root") {
        EXPECT_NE(seen.find("join the group " + group), std::string::npos) << seen;
    }
}

// The numbers are compared as numbers, so ttyUSB2 comes before ttyUSB10, and the USB names come
// before ttyACM. Names without a proper number, built-in ports and other nodes are left out. The
// entries are plain files, so the listing must go by name alone.
TEST(SerialPortMap, AdaptersInNumberOrderUsbFirst) {
    test::TempDir dev;
    for (const char* name : {"ttyUSB10", "ttyACM0", "ttyUSB2", "ttyUSBx", "ttyS0", "ttyUSB", "console"})
        std::ofstream(dev / name) << "";
    const std::vector<std::string> expected{(dev / "ttyUSB2").string(), (dev / "ttyUSB10").string(),
                                            (dev / "ttyACM0").string()};
    EXPECT_EQ(usbSerialAdapters(dev.path()), expected);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(usbSerialAdapters(dev / "absent").empty());
}

TEST(SerialPortMap, UnmappedPortsTakeTheAdaptersThenTheirBuiltInPort) {
    const std::vector<std::string> none, one{"/dev/ttyUSB0"}, two{"/dev/ttyUSB0", "/dev/ttyACM0"};
    struct Case {
        const char* ini;
        const std::vector<std::string>* adapters;
        std::vector<std::string> ports;  // 1..4
    };
    // Ports without an entry take the free adapters in order, then /dev/ttyS with their own number
    // less one. With COM3=/dev/ttyUSB0 and two adapters, port 1 gets ttyACM0, the only free one;
    // port 2 finds none left and falls back to /dev/ttyS1. The key's case does not matter, as the
    // com2 row shows.
    const Case cases[] = {
        {"", &none, {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}},
        {"", &one, {"/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}},
        {"", &two, {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS3"}},
        {"[Ports]\nCOM1=/tmp/line\n", &one, {"/tmp/line", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS3"}},
        // An adapter a port names is not handed to another one.
        {"[Ports]\nCOM3=/dev/ttyUSB0\n", &two, {"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyS3"}},
        {"[Ports]\ncom2=/dev/ttyUSB0\n", &one, {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS3"}},
    };
    for (const Case& c : cases) {
        const IniFile ini = IniFile::parse(c.ini);
        // Ports count from 1, the expected list from 0.
        for (std::uint8_t n = 1; n <= 4; ++n)
            EXPECT_EQ(portDevicePath(ini, n, *c.adapters), c.ports[n - 1]) << c.ini << " port " << int(n);
    }
}

}  // namespace
}  // namespace lc
