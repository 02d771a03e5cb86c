// SPDX-License-Identifier: GPL-3.0-or-later
// Port and baud selection, the error text, the debug log, and the library's
// name and version.
#include "tests/devbus/bus_fixture.h"

#include <fstream>
#include <sys/stat.h>
#include <sstream>

namespace lc::test {
namespace {

// Checks the settings made around an open line and the texts that the library reports and logs.
// Ports are mapped to ordinary character devices, files or missing paths, so that choosing and
// listing them needs no serial hardware; an emulated line is opened where the open state itself
// matters. An ordinary call clears the error text, so a text is read right after the call that set
// it. The debug tests switch the log off before they read it from the working folder, and reading
// the error text while it is on adds a line too.
class SettingsTest : public BusTest {
protected:
    std::string debugLog() {
        std::ifstream in(work() / "DEBUG_DLL.TXT");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SettingsTest, CommPortNumberMustBeOneToFourAndThePortClosed) {
    // 0 and 5 are the neighbours of the valid range 1 to 4.
    for (std::uint8_t port : {0, 5, 255}) {
        EXPECT_EQ(SetCommPort(port), 0);
        EXPECT_EQ(errorText(), "comm port already opened or selected comm port not valid!");
    }
    // Port 2 has a valid number but a path that does not exist, so it passes the range check and
    // gets the other text.
    mapPorts(config(), "/dev/null", (work() / "missing").string());
    EXPECT_EQ(SetCommPort(2), 0);
    EXPECT_EQ(errorText(), "comm port not available!");
    EXPECT_EQ(SetCommPort(1), 1);
    EXPECT_EQ(errorText(), "");

    startWith(lineWith({1}), 1);
    EXPECT_EQ(SetCommPort(1), 0);
    EXPECT_EQ(errorText(), "comm port already opened or selected comm port not valid!");
}

TEST_F(SettingsTest, BaudRateIsOneOfFourAndChangesOnlyWhileClosed) {
    for (std::uint32_t rate : {19200u, 38400u, 57600u, 115200u}) EXPECT_EQ(SetBaudRate(rate), 1) << rate;
    for (std::uint32_t rate : {0u, 9600u, 230400u}) {
        EXPECT_EQ(SetBaudRate(rate), 0) << rate;
        EXPECT_EQ(errorText(), "comm port already opened or selected baud rate not valid!");
    }
    startWith(lineWith({1}), 1);
    // 57600 was accepted above while the port was closed, so the open port is the reason for this
    // refusal.
    EXPECT_EQ(SetBaudRate(57600), 0);
    EXPECT_EQ(errorText(), "comm port already opened or selected baud rate not valid!");
}

TEST_F(SettingsTest, AvailablePortsAreTheMappedPathsThatExist) {
    std::ofstream(work() / "plain-file") << "x";
    mapPorts(config(), "/dev/null", (work() / "missing").string(), "/dev/zero", (work() / "plain-file").string());
    // Bit n stands for COM n+1, so COM1 and COM3 give 1 + 4 = 5. The plain file exists but is not
    // a character device and therefore does not count.
    EXPECT_EQ(GetAvailableCommPorts(), 5) << "COM1 and COM3";
}

TEST_F(SettingsTest, PortsDefaultToTheFirstFourSerialDevices) {
    // Without a drv_bus.ini: /dev/ttyS0../dev/ttyS3, which may or may not exist here.
    std::uint8_t expected = 0;
    // The expected mask is worked out by the same rule on the machine that runs the test: with
    // only ttyS0 and ttyS1 present it is 1 + 2 = 3.
    for (int n = 0; n < 4; ++n) {
        struct stat st {};
        std::string path = "/dev/ttyS" + std::to_string(n);
        if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) expected |= 1 << n;
    }
    EXPECT_EQ(GetAvailableCommPorts(), expected);
}

TEST_F(SettingsTest, ErrorTextSurvivesTheCallsThatDoNotClearIt) {
    // This failure leaves a text that the calls below must not touch; GetAvailableCommPorts at the
    // end is the first to clear it.
    EXPECT_EQ(SetCommPort(9), 0);
    const std::string message = "comm port already opened or selected comm port not valid!";
    char name[64] = {};
    EXPECT_EQ(GetComponentName(name), 18);
    EXPECT_STREQ(name, "DRAVIND Bus-System");
    EXPECT_EQ(GetDLLVersionNr(), 102);
    EchoMode(0);
    ServiceMemoryTable(nullptr);
    EXPECT_EQ(errorText(), message);
    // A null buffer gives only the length of the text, and the text itself is kept.
    EXPECT_EQ(GetExtendedErrorInformation(nullptr), static_cast<int32_t>(message.size()));
    EXPECT_EQ(GetComponentName(nullptr), 18);
    GetAvailableCommPorts();
    EXPECT_EQ(errorText(), "") << "an ordinary call starts with an empty text";
}

TEST_F(SettingsTest, DebugModeOpensTheLogOnceAndReportsItsState) {
    // 0x01 is neither on nor off: it changes nothing and returns the current state, 0 here and 1
    // once the log is open.
    EXPECT_EQ(SetDebugMode(0x01), 0);
    EXPECT_EQ(errorText(), "GlobalFileHandle: 0; DebugFlag: 0; Switch: 1");
    EXPECT_EQ(SetDebugMode(0xFF), 1);
    EXPECT_EQ(SetDebugMode(0xFF), 1);
    std::string text = errorText();
    const std::string head = "GlobalFileHandle: ", tail = "; DebugFlag: 1; Switch: 255";
    ASSERT_TRUE(text.starts_with(head) && text.ends_with(tail)) << text;
    EXPECT_GT(std::stoi(text.substr(head.size())), 0) << "the log file's number";
    EXPECT_EQ(SetDebugMode(0x01), 1) << "other switches change nothing";
    EXPECT_EQ(SetDebugMode(0x00), 0);
    std::string log = debugLog();
    // The header, then the date in ctime's form ("Fri Dec 18 13:05:09 2026\n")
    // and a blank line; after it only the entry lines of reading the error text.
    const std::string header = "Debug print from 'DRV_BUS.DLL'\n";
    ASSERT_TRUE(log.starts_with(header)) << log;
    // The 26 characters are the 24 of the date and two line ends. Index 13 is the first colon of
    // the time.
    std::string date = log.substr(header.size(), 26);
    EXPECT_EQ(date.substr(13, 1), ":") << date;
    EXPECT_EQ(date.substr(24), "\n\n") << date;
    std::string rest = log.substr(header.size() + 26);
    const std::string entry = "\nFunction: GetExtendedErrorInformation - Parameter: ErrMsg = 0x";
    // A second header, written by the repeated 0xFF, would stand here and fail this check.
    EXPECT_TRUE(rest.starts_with(entry)) << rest;
    EXPECT_EQ(rest.find("SetDebugMode"), std::string::npos);
}

TEST_F(SettingsTest, DebugLogShowsEntriesOfOuterCallsAndEveryExchange) {
    serve(lineWith({42}));
    // The log has to be on before the search starts, or the exchanges of the search would not be
    // counted below.
    ASSERT_EQ(SetDebugMode(0xFF), 1);
    ASSERT_EQ(StartCommunication(1000), 1);
    ASSERT_EQ(SetLockService(42, 0xFF), 1);
    BusMemoryObject m{};
    m.length = 8;
    GetMemory(42, 1, 0x20, &m);
    GetMemory(42, 1, 0x20, nullptr);
    SetCommPort(7);
    SetDebugMode(0);
    std::string log = debugLog();

    EXPECT_NE(log.find("\nFunction: StartCommunication - Parameter: GlobalTimeOutTime = 1000 ms\n"), std::string::npos);
    // The lock and time-out calls inside the search write no entry line ...
    EXPECT_EQ(log.find("Function: SetTimeOutTime"), std::string::npos);
    std::size_t firstLock = log.find("\nFunction: SetLockService - Parameter: FABNr = 42; LockUnlock = 255\n");
    ASSERT_NE(firstLock, std::string::npos) << log;
    // The search without the leading line end hits one character later. An earlier hit would be an
    // entry line from the search for devices.
    EXPECT_EQ(log.find("Function: SetLockService"), firstLock + 1) << "... only the direct call does";
    // ... but every exchange leaves its line.
    std::size_t exchanges = 0;
    for (std::size_t at = log.find("Send/Receive time: "); at != std::string::npos;
         at = log.find("Send/Receive time: ", at + 1)) {
        ++exchanges;
        std::size_t ms = log.find("ms - Error Code: 0x", at);
        EXPECT_NE(ms, std::string::npos);
        // The label takes 19 characters, so a distance below 26 leaves at most six digits for the
        // time.
        EXPECT_LT(ms - at, 26u) << "elapsed milliseconds, then the trace";
    }
    // Poll, activation, lock, time-out, unlock, two unanswered polls; the
    // lock; the two memory services.
    EXPECT_EQ(exchanges, 10) << log;
    EXPECT_NE(log.find(
                  "\nFunction: GetMemory - Parameter: FABNr = 42; MemoryType = 1; Address = 0x00000020, Memory = 0x"),
              std::string::npos);
    EXPECT_NE(log.find("Memory = 0x00000000 (Ptr)\n"), std::string::npos);
    EXPECT_NE(log.find("\nFunction: SetCommPort - Parameter: SelCommPort = 7\n"), std::string::npos);
}

}  // namespace
}  // namespace lc::test
