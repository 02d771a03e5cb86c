// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli device against the emulated handheld.
#include <nlohmann/json.hpp>

#include "tests/devstore/devsim_fixture.h"
#include "tools/cli/device_command.h"

namespace lc::devstore::test {
namespace {

// Runs the device command inside the test process against an emulated handheld and judges it by
// exit code, captured output and the files it leaves. SetUp starts the handheld afresh for each
// test with the same three files, and copies go to the temporary folder dest. The contents come
// from fileBytes, so a test can make the expected bytes again from the same size and second
// argument.
class DeviceCommandTest : public DevsimTest {
protected:
    void SetUp() override {
        devsim::HandheldSettings settings;
        // bad.kor is listed like the others, but copying it must fail on its checksum.
        settings.faults.badCrc = {"bad.kor"};
        // The order matters: the JSON test expects erhuedsp.kor first and erhdsp01.kor second.
        startLines({{"erhuedsp.kor", fileBytes(576, 1)},
                    {"erhdsp01.kor", fileBytes(3000, 2)},
                    {"bad.kor", fileBytes(100, 3)}},
                   settings);
    }
    int run(const std::vector<std::string>& args, std::string* out = nullptr) {
        ::testing::internal::CaptureStdout();
        const int code = cli::runDeviceCommand(args);
        // Fetched even when the caller wants no text, because this also ends the capture, and the
        // next run could not start one otherwise.
        const std::string text = ::testing::internal::GetCapturedStdout();
        if (out) *out = text;
        return code;
    }
    lc::test::TempDir dest;
};

TEST_F(DeviceCommandTest, ListsTheDirectory) {
    std::string out;
    ASSERT_EQ(run({"device", "ls"}, &out), 0);
    EXPECT_NE(out.find("erhuedsp.kor        576"), std::string::npos) << out;
    EXPECT_NE(out.find("erhdsp01.kor       3000"), std::string::npos) << out;
    // One line for each file and no heading.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

TEST_F(DeviceCommandTest, ListsTheDirectoryAsJson) {
    std::string out;
    ASSERT_EQ(run({"device", "ls", "--json"}, &out), 0);
    // With exceptions off, unreadable text gives a discarded value instead of a throw. The
    // is_object check then fails and prints the output.
    const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << out;
    EXPECT_EQ(j["schema_version"], 1);
    ASSERT_EQ(j["files"].size(), 3u) << out;
    EXPECT_EQ(j["files"][0]["name"], "erhuedsp.kor");
    EXPECT_EQ(j["files"][0]["size"], 576);
    EXPECT_EQ(j["files"][1]["name"], "erhdsp01.kor");
    EXPECT_EQ(j["files"][1]["size"], 3000);
    EXPECT_TRUE(j["files"][1]["crc_checked"].is_boolean());
}

// Standard error here is no terminal: a log gets no progress lines.
TEST_F(DeviceCommandTest, ACopyShowsNoProgressOffATerminal) {
    ::testing::internal::CaptureStderr();
    // The leading word device may be left out, as here.
    const int code = run({"get", "erhdsp01.kor", (dest / "copy.kor").string()});
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    EXPECT_EQ(err.find('%'), std::string::npos) << err;
}

TEST_F(DeviceCommandTest, CopiesAFileOnTheGivenPort) {
    // The port number and the device path must both lead to the same handheld.
    for (const std::string& port : std::vector<std::string>{"2", handheldLine().path()}) {
        // The length of the port text keeps the two targets apart: "2" gives copy-1, the longer
        // path a higher number.
        const auto target = dest / ("copy-" + std::to_string(port.size()));
        ASSERT_EQ(run({"get", "erhdsp01.kor", target.string(), "--port", port}), 0) << port;
        const std::string bytes = lc::test::readAll(target);
        const auto expected = fileBytes(3000, 2);
        EXPECT_EQ(bytes, std::string(expected.begin(), expected.end())) << port;
    }
    // Into a folder under the file's own name.
    ASSERT_EQ(run({"get", "erhuedsp.kor", dest.path().string()}), 0);
    EXPECT_EQ(lc::test::readAll(dest / "erhuedsp.kor").size(), 576u);
}

// Serves a second handheld on a line that the fixture's configuration does not list. The command
// has to set up a configuration folder of its own for it and remove that folder afterwards.
TEST_F(DeviceCommandTest, DevicePathWithoutPortNumberIsServedForTheCommand) {
    devsim::DeviceLine line;
    line.devices.push_back(devsim::makeHandheld({}, {{"only.kor", fileBytes(100, 9)}}));
    devsim::LineServer unmapped(std::move(line));
    std::string error;
    ASSERT_TRUE(unmapped.openPty(&error)) << error;
    unmapped.start();
    // Copied into a string at once, since the pointer from getenv may not outlast a change of the
    // variable.
    const std::string config = std::getenv("LEAKCORR_CONFIG_DIR");
    std::string out;
    const int code = run({"ls", "--port", unmapped.path()}, &out);
    // Read before the variable is put back: it still names the folder the command used, which the
    // checks below need.
    const std::string during = std::getenv("LEAKCORR_CONFIG_DIR");
    ::setenv("LEAKCORR_CONFIG_DIR", config.c_str(), 1);
    unmapped.stop();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("only.kor"), std::string::npos) << out;
    EXPECT_NE(during, config);
    EXPECT_FALSE(std::filesystem::exists(during));  // the command's own folder is gone
    // The fixture's own drv_bus.ini must still name its own line, so the command has not written
    // over it.
    EXPECT_NE(lc::test::readAll(configFolder() / "drv_bus.ini").find(handheldLine().path()), std::string::npos);
}

TEST_F(DeviceCommandTest, FailuresLeaveNoFile) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Shared by the cases, so a file left by one would also fail those after it.
    const auto target = (dest / "out.kor").string();
    // Code 4 is a copy that failed at the device, 2 a usage error. Port 1 is a valid number with
    // no handheld behind it and gives 4, while port 5 is refused as an argument and gives 2.
    const Case cases[] = {
        {{"get", "bad.kor", target}, 4},                      // wrong checksum
        {{"get", "missing.kor", target}, 4},                  // not on the device
        {{"get", "erhuedsp.kor", target, "--port", "1"}, 4},  // no handheld there
        {{}, 2},
        {{"rm", "x"}, 2},
        {{"get", "erhuedsp.kor"}, 2},
        {{"get", "averylongname", target}, 2},
        {{"ls", "--port"}, 2},
        {{"ls", "--port", "5"}, 2},
        {{"ls", "extra"}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), c.code) << ::testing::PrintToString(c.args);
        EXPECT_FALSE(std::filesystem::exists(target)) << ::testing::PrintToString(c.args);
    }
}

}  // namespace
}  // namespace lc::devstore::test
