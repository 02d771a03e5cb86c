// SPDX-License-Identifier: GPL-3.0-or-later
// The settings folder and the INI files the bus library keeps there.
#include "platform/config_dir.h"
#include "platform/ini_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace lc {
namespace {

// Checks how the configuration and data folders follow from environment variables, and how INI
// text is parsed, changed, saved and loaded. The folder tests run tables of environments through
// EnvGuard objects, which put the old values back when the test ends, so other tests in the
// process are not affected. The tests that need INI files keep them in temporary folders of their
// own.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // A null result means the variable was unset, which had_ keeps apart from one set to an
        // empty string. The text is copied because a later setenv may invalidate the returned
        // pointer.
        if (const char* v = std::getenv(name)) saved_ = v, had_ = true;
    }
    ~EnvGuard() {
        if (had_)
            ::setenv(name_, saved_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A null pointer removes the variable, so a case can run with it absent.
    void set(const char* value) {
        if (value)
            ::setenv(name_, value, 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

TEST(ConfigDir, OverrideThenXdgThenHome) {
    EnvGuard own("LEAKCORR_CONFIG_DIR"), xdg("XDG_CONFIG_HOME"), home("HOME");
    struct {
        const char *own, *xdg, *home, *expected;
    } cases[] = {
        {"/tmp/own", "/tmp/xdg", "/home/u", "/tmp/own"},
        {"", "/tmp/xdg", "/home/u", "/tmp/xdg/leakcorr"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/leakcorr"},
        {nullptr, "", "/home/u", "/home/u/.config/leakcorr"},
        // Relative values are ignored, as the XDG base directories say.
        {nullptr, "rel", "/home/u", "/home/u/.config/leakcorr"},
        {nullptr, "./xdg", "/home/u", "/home/u/.config/leakcorr"},
    };
    // All three variables are set anew in each pass, so no case inherits from the one before. The
    // override is used as it stands, while the other two get a "leakcorr" folder appended:
    // /tmp/own stays, /tmp/xdg becomes /tmp/xdg/leakcorr.
    for (const auto& c : cases) {
        own.set(c.own);
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(configDir(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "unset");
    }
}

TEST(DataDir, XdgWhenAbsoluteElseHome) {
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    struct {
        const char *xdg, *expected;
    } cases[] = {
        {"/tmp/xdg", "/tmp/xdg/leakcorr"},
        {nullptr, "/home/u/.local/share/leakcorr"},
        {"rel", "/home/u/.local/share/leakcorr"},
    };
    for (const auto& c : cases) {
        xdg.set(c.xdg);
        home.set("/home/u");
        EXPECT_EQ(dataDir(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "unset");
    }
}

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
    // Line endings are mixed, and the malformed lines come before the second [ports] header, which
    // must still be recognised and merged with [Ports].
    IniFile ini = IniFile::parse(
        "; a comment\r\n"
        "top = level\n"
        "[Ports]\r\n"
        "  COM1 = /dev/pts/3  \r\n"
        "# another\n"
        "COM2=/dev/ttyUSB0=x\n"
        "no equals sign\n"
        "[broken\n"
        "=no key\n"
        "[ports]\n"
        "com1=/dev/pts/4\n");
    EXPECT_EQ(ini.value("", "top", ""), "level");
    EXPECT_EQ(ini.value("PORTS", "com1", ""), "/dev/pts/4") << "the later value wins";
    // The first equals sign splits the line; the second one belongs to the value.
    EXPECT_EQ(ini.value("Ports", "COM2", ""), "/dev/ttyUSB0=x");
    EXPECT_FALSE(ini.value("Ports", "COM3").has_value());
    EXPECT_EQ(ini.value("Ports", "COM3", "dflt"), "dflt");
}

TEST(IniFile, SavesAtomicallyAndReadsBackWhatItWrote) {
    const test::TempDir tmp("ini-test");
    const std::filesystem::path& dir = tmp.path();
    IniFile ini;
    ini.setValue("Software\\Dravind\\BusSystem", "HANDLE", "7");
    ini.setValue("Software\\Dravind\\BusSystem", "PID", "123");
    // Written out unchanged, this value would put "break=injected" on a line of its own and read
    // back as a second key. The break comes back as a space instead.
    ini.setValue("Other", "Key", "line\nbreak=injected");
    ASSERT_TRUE(ini.save(dir / "r.ini"));
    IniFile back;
    ASSERT_TRUE(back.load(dir / "r.ini"));
    EXPECT_EQ(back.text(), ini.text());
    EXPECT_EQ(back.value("software\\dravind\\bussystem", "handle", ""), "7");
    EXPECT_FALSE(back.value("", "break").has_value()) << "a line break in a value starts no key";
    EXPECT_EQ(back.value("Other", "Key", ""), "line break=injected");
    EXPECT_TRUE(back.remove("Software\\Dravind\\BusSystem", "HANDLE"));
    // The result tells whether the key was there, so removing it a second time gives false.
    EXPECT_FALSE(back.remove("Software\\Dravind\\BusSystem", "HANDLE"));
    EXPECT_TRUE(back.removeSection("other"));
    EXPECT_FALSE(back.hasSection("Other"));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "r.ini") << "no temporary file is left";
}

TEST(IniFile, RefusesMissingAndOversizedFiles) {
    const test::TempDir tmp("ini-big");
    const std::filesystem::path& dir = tmp.path();
    IniFile ini = IniFile::parse("[a]\nb=c\n");
    std::string error;
    EXPECT_FALSE(ini.load(dir / "missing.ini", &error));
    // A failed load also discards what the object held before, here the parsed section [a].
    EXPECT_TRUE(ini.empty()) << "the old content is gone";
    EXPECT_FALSE(error.empty());
    {
        std::ofstream big(dir / "big.ini");
        // Four bytes of header, kMaxFileSize bytes of filler and a newline make the file five
        // bytes larger than the limit.
        big << "[a]\n" << std::string(IniFile::kMaxFileSize, 'x') << "\n";
    }
    EXPECT_FALSE(ini.load(dir / "big.ini", &error));
}

}  // namespace
}  // namespace lc
