// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the devices on the line, the device table, closing the bus, and
// the record of the open port's handle.
#include "tests/devbus/bus_fixture.h"

#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lc::test {
namespace {

// Runs start, search, stop and forced release of the bus against an emulated line. The tests
// compare what the library returns and reports with what the line recorded and with the handle
// record in registry.ini. StartCommunication and SearchForNewDevices share one result byte: a
// device count up to 50, or a failure code from 0xFB to 0xFF. An activated device no longer
// answers polls, so several tests clear its activated flag or release it to have it found again.
class SearchTest : public BusTest {
protected:
    std::vector<std::uint32_t> connected() {
        // There is room for a full table of 50; the vector is then cut to the count the library
        // returns.
        std::vector<std::uint32_t> fabs(50);
        fabs.resize(GetConnectedDevices(fabs.data()));
        return fabs;
    }
    IniFile registry() {
        IniFile ini;
        // The result is ignored on purpose: a missing file leaves the object empty, and the
        // callers then see no HANDLE.
        ini.load(config() / "registry.ini");
        return ini;
    }
};

TEST_F(SearchTest, StartFindsEveryDeviceInOrderAndConfiguresIt) {
    serve(lineWith({11, 22, 33}));
    ASSERT_EQ(StartCommunication(700), 3) << errorText();
    EXPECT_EQ(connected(), (std::vector<std::uint32_t>{11, 22, 33}));
    // With a null pointer the call gives the count alone.
    EXPECT_EQ(GetConnectedDevices(nullptr), 3);
    onLine([](devsim::DeviceLine& line) {
        for (const devsim::BusDevice& d : line.devices) {
            EXPECT_TRUE(d.activated);
            EXPECT_EQ(d.timeOut, 700);
            EXPECT_EQ(d.lock, 0x00) << "unlocked again after the time-out was set";
        }
        // Lock, time-out, unlock for each device, in this order.
        std::vector<std::uint8_t> services;
        // The line keeps the requests to all three devices in one list, so the order is checked
        // for device 22 alone.
        for (const devsim::Request& r : line.received())
            if (r.kind == devsim::Request::Kind::service && r.fab == 22) services.push_back(r.service);
        EXPECT_EQ(services, (std::vector<std::uint8_t>{63, 61, 63}));
    });
}

TEST_F(SearchTest, StartRecordsTheHandleAndStopReleasesDevicesAndDeletesIt) {
    serve(lineWith({11, 22}));
    ASSERT_EQ(StartCommunication(1000), 2);
    IniFile open = registry();
    auto handle = open.value("Software\\Dravind\\BusSystem", "HANDLE");
    ASSERT_TRUE(handle.has_value());
    // The record holds the file descriptor as decimal text. It is valid in this process, so isatty
    // can show that it is the open terminal.
    EXPECT_EQ(::isatty(std::stoi(*handle)), 1);
    EXPECT_EQ(open.value("Software\\Dravind\\BusSystem", "PID", ""), std::to_string(::getpid()));

    EXPECT_EQ(StopCommunication(), 1) << errorText();
    EXPECT_FALSE(registry().value("Software\\Dravind\\BusSystem", "HANDLE").has_value());
    EXPECT_EQ(GetConnectedDevices(nullptr), 0);
    onLine([](devsim::DeviceLine& line) {
        for (const devsim::BusDevice& d : line.devices) {
            EXPECT_EQ(d.releases, 1u);
            EXPECT_FALSE(d.activated);
        }
    });
    // The first stop closed the port, so the second has nothing to close and says so.
    EXPECT_EQ(StopCommunication(), 0);
    EXPECT_EQ(errorText(), "comm port not opened!");
}

TEST_F(SearchTest, StopReportsAFailedReleaseAndStillCloses) {
    startWith(lineWith({11, 22}), 2);
    // Without a count the fault hits one request, so device 11 is refused and device 22 is
    // released normally.
    addFault("refuse@write=0");
    EXPECT_EQ(StopCommunication(), 0);
    EXPECT_EQ(errorText(), "set service 'switch device mode' fails!");
    // A refusal is not retried, so two requests mean one for each device.
    EXPECT_EQ(received("write=0"), 2) << "the next device is still released";
    EXPECT_EQ(StopCommunication(), 0);
    EXPECT_EQ(errorText(), "comm port not opened!");
}

// The second device 7 is activated and gets its time-out before the number is found to be taken.
// That gives two requests of each kind, while the table holds 7 once.
TEST_F(SearchTest, DuplicateFabNumberEndsTheSearchAfterConfiguringTheSecond) {
    serve(lineWith({7, 7}));
    EXPECT_EQ(StartCommunication(1000), 0xFB);
    EXPECT_EQ(connected(), (std::vector<std::uint32_t>{7}));
    EXPECT_EQ(received("activate"), 2);
    EXPECT_EQ(received("write=61"), 2);
}

TEST_F(SearchTest, AtMostFiftyDevicesAreActivated) {
    devsim::DeviceLine line;
    // The numbers run from 100 to 150, one device more than the table takes; 150 is the one left
    // without activation.
    for (std::uint32_t i = 0; i < 51; ++i) line.devices.emplace_back(100 + i);
    serve(std::move(line));
    EXPECT_EQ(StartCommunication(1000), 50);
    EXPECT_EQ(GetConnectedDevices(nullptr), 50);
    onLine([](devsim::DeviceLine& line) { EXPECT_FALSE(line.devices.back().activated); });
}

struct StartFailure {
    const char* fault;
    std::uint8_t result;
};

class StartFailureTest : public BusTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, ReportsWhichStepFailed) {
    serve(lineWith({11}));
    addFault(GetParam().fault);
    EXPECT_EQ(StartCommunication(1000), GetParam().result);
    if (GetParam().result == 0xFE) {
        // The device is unlocked again even though its time-out failed.
        onLine([](devsim::DeviceLine& line) { EXPECT_EQ(line.devices[0].lock, 0x00); });
    }
}

// The ":*" makes the fault outlast the retries; a single lost activation reply would be made good
// by the second attempt.
INSTANTIATE_TEST_SUITE_P(Faults, StartFailureTest,
                         ::testing::Values(StartFailure{"drop:*@activate", 0xFD},
                                           StartFailure{"refuse:*@write=61", 0xFE}));

TEST_F(SearchTest, SearchAddsNewDevicesAndCopiesTheTableBack) {
    startWith(lineWith({11}), 1);
    onLine([](devsim::DeviceLine& line) {
        line.devices.emplace_back(22);
        line.devices.emplace_back(33);
    });
    // The search writes new numbers behind those passed in, so the table is given its full 50
    // entries, not just the one in use.
    std::vector<std::uint32_t> table(50, 0);
    table[0] = 11;
    EXPECT_EQ(SearchForNewDevices(table.data(), 1, 1), 1) << "the maximum of new devices holds";
    EXPECT_EQ(table[1], 22u);
    // The count passed in now includes 22, so 33 goes to index 2. The result counts the new
    // devices, not the whole table.
    EXPECT_EQ(SearchForNewDevices(table.data(), 2, 50), 1);
    EXPECT_EQ(table[2], 33u);
    EXPECT_EQ(connected(), (std::vector<std::uint32_t>{11, 22, 33}));
    // The search takes no time-out of its own; device 33 gets the 1000 that the start was given.
    onLine([](devsim::DeviceLine& line) { EXPECT_EQ(line.devices[2].timeOut, 1000); });
}

TEST_F(SearchTest, SearchWithAMaximumOfZeroStillPollsOnce) {
    startWith(lineWith({11}), 1);
    onLine([](devsim::DeviceLine& line) { line.devices.emplace_back(22); });
    std::uint32_t table[50] = {11};
    // The limit stops the activation, not the poll: device 22 is asked for once but stays out of
    // the table.
    EXPECT_EQ(SearchForNewDevices(table, 1, 0), 0);
    EXPECT_EQ(received("poll"), 1);
    EXPECT_EQ(received("activate"), 0);
    EXPECT_EQ(table[1], 0u);
}

TEST_F(SearchTest, SearchReportsADeviceThatIsAlreadyInTheTable) {
    startWith(lineWith({11}), 1);
    // Device 11 answers polls again while its number is still in the table, which gives the same
    // 0xFB as two devices with one number.
    onLine([](devsim::DeviceLine& line) { line.devices[0].activated = false; });  // its time-out ran out
    std::uint32_t table[50] = {11};
    EXPECT_EQ(SearchForNewDevices(table, 1, 50), 0xFB);
}

TEST_F(SearchTest, SearchFailures) {
    std::uint32_t table[50] = {};
    EXPECT_EQ(SearchForNewDevices(nullptr, 0, 50), 0xFC);
    EXPECT_EQ(errorText(), "device pointer points to NULL!");
    // No port has been opened at this point in the test, so the search fails before it can send
    // anything.
    EXPECT_EQ(SearchForNewDevices(table, 0, 50), 0xFF);
    EXPECT_EQ(errorText(), "selected comm port is not available!");

    startWith(lineWith({11}), 1);
    onLine([](devsim::DeviceLine& line) { line.devices.emplace_back(22); });
    addFault("drop:*@activate");
    table[0] = 11;
    EXPECT_EQ(SearchForNewDevices(table, 1, 50), 0xFD);
    EXPECT_EQ(errorText(), "slave could not be activated!");
    onLine([](devsim::DeviceLine& line) {
        line.clearFaults();
        line.devices[1].activated = false;  // it took the activation whose reply was lost
    });
    // Activation replies get through again and device 22 answers polls, so this search reaches the
    // time-out write and fails there.
    addFault("refuse:*@write=61");
    EXPECT_EQ(SearchForNewDevices(table, 1, 50), 0xFE);
    EXPECT_EQ(errorText(), "error writing time out time!");
}

TEST_F(SearchTest, ACutActivationReplyIsTriedAgainAsALostOneIs) {
    serve(lineWith({11}));
    for (const char* fault : {"truncate=1@activate", "truncate=3@activate", "drop@activate"}) {
        SCOPED_TRACE(fault);
        // The count would otherwise run on from the previous fault's pass.
        clearReceived();
        addFault(fault);
        EXPECT_EQ(StartCommunication(1000), 1) << errorText();
        // One request met the fault and the repeat succeeded.
        EXPECT_EQ(received("activate"), 2);
        // The start used up the first fault, so ActivateCommand needs one of its own.
        addFault(fault);
        EXPECT_EQ(ActivateCommand(11), 1) << errorText();
        EXPECT_EQ(StopCommunication(), 1) << "the device is released and answers the next poll";
    }
}

TEST_F(SearchTest, ActivateCommandOfADeviceThatIsGone) {
    startWith(lineWith({11}), 1);
    EXPECT_EQ(ActivateCommand(11), 1);
    // The number is above 2147483647, so the message below also shows that it is printed as
    // unsigned.
    EXPECT_EQ(ActivateCommand(4000000001u), 0);
    EXPECT_EQ(errorText(), "Device: 4000000001 removed!");
    EXPECT_EQ(received("activate"), 3) << "one attempt for the device, two for the lost one";
    EXPECT_EQ(connected(), (std::vector<std::uint32_t>{11})) << "the table is not changed";
}

TEST_F(SearchTest, OpeningAnOpenPortFailsAndLeavesItUsable) {
    startWith(lineWith({11}), 1);
    EXPECT_EQ(StartCommunication(1000), 0xFF);
    EXPECT_EQ(errorText(), "comm port already opened! Try to close it.");
    // The refused second start must not have closed the port or dropped the first session; a
    // service that still works shows this.
    EXPECT_EQ(SwitchDeviceMode(11, 1), 1) << errorText();
}

TEST_F(SearchTest, APortHeldByAnotherProgramIsNotAvailable) {
    serve(lineWith({11}));
    int other = ::open(ptyPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // An flock lock belongs to the open file description, so this second open conflicts with the
    // library's as another program's would, although both are in one process.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(StartCommunication(1000), 0xFF);
    EXPECT_EQ(errorText(), "comm port not available!");
    EXPECT_EQ(SetCommPort(1), 0);
    EXPECT_EQ(errorText(), "comm port not available!");
    ::close(other);
    EXPECT_EQ(SetCommPort(1), 1);
    EXPECT_EQ(StartCommunication(1000), 1);
}

TEST_F(SearchTest, APathThatIsNoTerminalCannotBeSetUp) {
    mapPorts(config(), "/dev/null");
    // Selecting the port succeeds because /dev/null can be opened; the failure comes when the
    // start applies terminal settings. ENOTTY is 25 on Linux, hence 0x19.
    ASSERT_EQ(SetCommPort(1), 1);
    EXPECT_EQ(StartCommunication(1000), 0xFF);
    EXPECT_EQ(errorText(), "cannot build new DCB! ErrorCode: 0x19");  // ENOTTY
}

// Adds hand-written handle records, so that EnforceInterfaceRelease can be given ones that do not
// fit this process or its port.
class ReleaseTest : public SearchTest {
protected:
    void writeRecord(int handle, long pid, const std::string& device) {
        IniFile ini;
        ini.setValue("Software\\Dravind\\BusSystem", "HANDLE", std::to_string(handle));
        ini.setValue("Software\\Dravind\\BusSystem", "PID", std::to_string(pid));
        ini.setValue("Software\\Dravind\\BusSystem", "DEVICE", device);
        ASSERT_TRUE(ini.save(config() / "registry.ini"));
    }
};

TEST_F(ReleaseTest, ClosesTheRecordedPortOfThisProcess) {
    startWith(lineWith({11}), 1);
    // Kept before the release, so that the descriptor itself can be tested afterwards.
    int fd = std::stoi(*registry().value("Software\\Dravind\\BusSystem", "HANDLE"));
    EXPECT_EQ(EnforceInterfaceRelease(), 1) << errorText();
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor is closed";
    EXPECT_TRUE(registry().value("Software\\Dravind\\BusSystem", "HANDLE").has_value()) << "the record stays";
    // The port can be opened again.
    ASSERT_EQ(SetCommPort(1), 1);
    // Zero is a device count here, not a failure: the port opened, but the forced release told
    // device 11 nothing, so it is still activated and does not answer the poll.
    EXPECT_EQ(StartCommunication(1000), 0) << errorText();
}

TEST_F(ReleaseTest, RefusesAnythingButThisProcesssOwnPort) {
    EXPECT_EQ(EnforceInterfaceRelease(), 0);
    EXPECT_EQ(errorText(), "comm port handle lost!") << "no record";

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    serve(lineWith({11}));
    int tty = ::open(ptyPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(tty, 0);
    // Each case spoils one condition and keeps the others valid, so a check that went missing
    // would show up as a release that succeeds.
    struct Case {
        int handle;
        long pid;
        bool sameDevice;
    } cases[] = {
        {0, ::getpid(), true},           // handle 0 counts as missing
        {tty, ::getpid() + 1, true},     // another process wrote it
        {pipeFds[0], ::getpid(), true},  // not a terminal
        {tty, ::getpid(), false},        // a terminal, but not the recorded device
        {1000, ::getpid(), true},        // not open
    };
    for (const Case& c : cases) {
        std::string device = c.sameDevice ? "" : "0:0";
        if (c.sameDevice) {
            // Handles 0 and 1000 borrow the terminal's identity, which leaves the handle as the
            // one thing wrong. The pipe is recorded with its own device and inode, so it has to
            // fail for not being a terminal.
            struct stat st {};
            ::fstat(c.handle > 0 && c.handle < 1000 ? c.handle : tty, &st);
            device = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
        }
        writeRecord(c.handle, c.pid, device);
        EXPECT_EQ(EnforceInterfaceRelease(), 0) << c.handle;
        EXPECT_EQ(errorText(), "comm port handle lost!");
    }
    // The refused calls must also leave the descriptors they were pointed at open.
    EXPECT_NE(::fcntl(tty, F_GETFD), -1) << "nothing was closed";
    EXPECT_NE(::fcntl(pipeFds[0], F_GETFD), -1);
    ::close(tty);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

}  // namespace
}  // namespace lc::test
