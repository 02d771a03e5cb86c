// SPDX-License-Identifier: GPL-3.0-or-later
// A program folder that takes no file: a full file system, a read-only one.
// The measurement goes on and says which start files it could not write.
// Permissions do not stop root, so the folder is a small tmpfs mounted in a
// mount namespace of the command's own (a user namespace too when the test
// does not run as root); where neither can be made, a folder without write
// permission stands in for a user other than root.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/cli/cli_sandbox.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

constexpr int kNoMount = 97;  // the wrapper's exit code when the tmpfs cannot be mounted

// sh -c SCRIPT FOLDER PROGRAM ARGS...: mounts a tmpfs of 256 kB on FOLDER,
// then spoils it as `scene` says and runs the program.
std::vector<std::string> onTmpfs(const fs::path& folder, const std::string& scene) {
    std::vector<std::string> wrapper{"unshare", "--mount"};
    if (::geteuid() != 0) wrapper.push_back("--map-root-user");
    const std::string spoil = scene == "full" ? "cat /dev/zero > \"$0/filler\" 2>/dev/null; "
                                              : "mount -o remount,ro \"$0\" || exit 97; ";
    wrapper.insert(wrapper.end(),
                   {"sh", "-c",
                    "mount -t tmpfs -o size=256k tmpfs \"$0\" 2>/dev/null || exit 97; " + spoil + "exec \"$@\"",
                    folder.string()});
    return wrapper;
}

TEST(UnwritableProgramFolder, TheMeasurementGoesOnAndSaysWhatWasNotWritten) {
    CliSandbox box;
    const std::vector<std::string> measure{
        "measure", "--source", "sim:4", "--sections", "150:1260", "--dir", box.programDir().string()};
    struct Scene {
        const char* name;
        const char* reason;
    };
    int ran = 0;
    for (const Scene& scene : {Scene{"full", "no space is left"}, Scene{"read-only", "read-only"}}) {
        SCOPED_TRACE(scene.name);
        const CliResult r = box.runWrapped(onTmpfs(box.programDir(), scene.name), measure);
        if (r.exitCode == kNoMount) continue;
        ++ran;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("Leak at"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("cwstart.cor"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("cwparast.dat"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("cannot be written in " + box.programDir().string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(scene.reason), std::string::npos) << r.err;
    }
    if (ran > 0) return;
    if (::geteuid() == 0) GTEST_SKIP() << "no tmpfs can be mounted here, and permissions do not stop root";
    ASSERT_EQ(::chmod(box.programDir().c_str(), 0555), 0);
    const CliResult r = box.run(measure);
    ::chmod(box.programDir().c_str(), 0755);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Leak at"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("cwstart.cor"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("it cannot be written"), std::string::npos) << r.err;
}

// Room for the first start measurement but not for its rewrite beside it:
// the start file is there, so the message says it kept its earlier content
// rather than that it was not written.
TEST(UnwritableProgramFolder, ANearlyFullDiskKeepsTheFirstStartFileAndSaysSo) {
    CliSandbox box;
    std::vector<std::string> wrapper{"unshare", "--mount"};
    if (::geteuid() != 0) wrapper.push_back("--map-root-user");
    wrapper.insert(wrapper.end(), {"sh", "-c",
                                   "mount -t tmpfs -o size=256k tmpfs \"$0\" 2>/dev/null || exit 97; "
                                   "head -c 180k /dev/zero > \"$0/filler\"; \"$@\"; rc=$?; "
                                   "[ -f \"$0/cwstart.cor\" ] && echo 'cwstart.cor is there' >&2; exit $rc",
                                   box.programDir().string()});
    const CliResult r = box.runWrapped(wrapper, {"measure", "--source", "sim:4", "--sections", "150:1260", "--dir",
                                                 box.programDir().string()});
    if (r.exitCode == kNoMount) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.err.find("cwstart.cor is there"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cwstart.cor in " + box.programDir().string() + " could not be brought up to date"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("cwstart.cor cannot be written"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("files cwstart.cor"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lc::clirun
