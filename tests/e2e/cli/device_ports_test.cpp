// SPDX-License-Identifier: GPL-3.0-or-later
// import and device name what keeps them from the handheld, port by port: a
// device node that is not there, a file that is no serial device, a line on
// which nothing answers.
#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/cli/cli_sandbox.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

TEST(DevicePorts, EachPortTriedSaysWhatIsWrongWithIt) {
    CliSandbox box;
    int master = -1, slave = -1;
    char line[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, line, nullptr, nullptr), 0);
    std::ofstream(box.path("plain")) << "not a device";
    fs::create_directories(box.path("config/leakcorr"));
    std::ofstream(box.path("config/leakcorr/drv_bus.ini"))
        << "[Ports]\nCOM1=" << box.path("absent").string() << "\nCOM2=" << box.path("plain").string()
        << "\nCOM3=" << line << "\nCOM4=" << box.path("absent2").string() << "\n";

    const CliResult search = box.run({"import", "--dir", box.programDir().string(), "--json"});
    EXPECT_EQ(search.exitCode, 4) << search.err;
    const nlohmann::json j = nlohmann::json::parse(search.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << search.out;
    ASSERT_EQ(j["ports"].size(), 4u) << j.dump(1);
    const char* states[] = {"missing", "not_a_device", "usable", "missing"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(j["ports"][i]["state"], states[i]) << i;
    EXPECT_EQ(j["ports"][2]["path"], line);
    EXPECT_EQ(j["ports"][2]["message"], "no device answered");
    for (const std::string& text :
         {box.path("absent").string() + " does not exist", box.path("plain").string() + " is no serial device",
          std::string("port 3: ") + line + " opens, but no device answered on it"})
        EXPECT_NE(search.err.find(text), std::string::npos) << text << "\n" << search.err;

    // One port asked for: that port alone.
    const CliResult one = box.run({"device", "ls", "--port", "2"});
    EXPECT_EQ(one.exitCode, 4);
    EXPECT_NE(one.err.find("port 2: " + box.path("plain").string() + " is no serial device"), std::string::npos)
        << one.err;
    EXPECT_EQ(one.err.find("port 1"), std::string::npos) << one.err;
    EXPECT_EQ(one.out, "");
    ::close(slave);
    ::close(master);
}

// A port another program holds under the lock the bus takes is in use, and
// a character device that is no terminal is no serial port; neither is a
// port on which no device answered.
TEST(DevicePorts, ALockedPortIsInUseAndACharacterDeviceNoPort) {
    CliSandbox box;
    int master = -1, slave = -1;
    char line[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, line, nullptr, nullptr), 0);
    const int holder = ::open(line, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    fs::create_directories(box.path("config/leakcorr"));
    std::ofstream(box.path("config/leakcorr/drv_bus.ini")) << "[Ports]\nCOM1=" << line << "\nCOM2=/dev/null\n";
    const struct {
        const char* port;
        std::string text;
    } cases[] = {
        {"1", std::string("port 1: ") + line + " is in use by another program"},
        {"2", "port 2: /dev/null is no serial device"},
    };
    for (const auto& c : cases) {
        const CliResult r = box.run({"device", "ls", "--port", c.port});
        EXPECT_EQ(r.exitCode, 4) << r.err;
        EXPECT_NE(r.err.find(c.text), std::string::npos) << c.text << "\n" << r.err;
        EXPECT_EQ(r.err.find("no device answered on it"), std::string::npos) << r.err;
    }
    ::close(holder);
    ::close(slave);
    ::close(master);
}

}  // namespace
}  // namespace lc::clirun
