// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/e2e/cli/cli_sandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// Runs leakcorr-cli as a child process in a folder of its own and hands back its exit code and
// output. The public run methods differ in the command line, the input and the condition for a
// kill; they come together in spawn, which replaces the user's folder variables, redirects the
// streams, waits for the child and reads what it wrote. Each call writes the same two files below
// .run, so the runs of one sandbox must come one after another.
extern char** environ;

namespace lc::clirun {
namespace fs = std::filesystem;

namespace {

// Variables that would lead the program to the user's own folders.
bool isUserFolderVariable(const char* entry) {
    // Entries are compared as prefixes: `HOME=` matches that one variable, while `XDG_` without
    // the equals sign takes the whole family.
    static const char* names[] = {"HOME=", "XDG_", "LEAKCORR_CONFIG_DIR="};
    for (const char* name : names)
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    return false;
}

// The result points into `words` and is valid while those strings live unchanged; the closing null
// marks the end for posix_spawnp.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> p;
    for (auto& w : words) p.push_back(w.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

CliSandbox::CliSandbox() {
    for (const char* sub : {"home", "data", "config", "program", ".run"}) fs::create_directories(root_ / sub);
}

CliSandbox::~CliSandbox() = default;

CliResult CliSandbox::run(const std::vector<std::string>& args) const { return runFor(args, {}); }

CliResult CliSandbox::runFor(const std::vector<std::string>& args, std::optional<std::chrono::microseconds> killAfter,
                             const fs::path& input) const {
    std::vector<std::string> argv{LEAKCORR_CLI_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn(argv, killAfter, {}, input);
}

CliResult CliSandbox::runKilledWhen(const std::vector<std::string>& args, const std::function<bool()>& killWhen) const {
    std::vector<std::string> argv{LEAKCORR_CLI_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn(argv, {}, killWhen, "/dev/null");
}

// `wrapper` supplies argv[0], which posix_spawnp looks up in PATH. With {"sh", "-c", script, "sh"}
// the program and `args` become the script's "$@".
CliResult CliSandbox::runWrapped(const std::vector<std::string>& wrapper, const std::vector<std::string>& args) const {
    std::vector<std::string> argv = wrapper;
    argv.push_back(LEAKCORR_CLI_PROGRAM);
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn(argv, {}, {}, "/dev/null");
}

CliResult CliSandbox::runPiped(const std::vector<std::string>& args, const std::string& input) const {
    const fs::path fifo = root_ / ".run/stdin";
    fs::remove(fifo);
    if (::mkfifo(fifo.c_str(), 0600) != 0) {
        ADD_FAILURE() << "no FIFO: " << std::strerror(errno);
        return {};
    }
    // The child's open of the FIFO waits for this writer; the writer waits for
    // a reader at most a minute, so a child that never starts cannot hang the test.
    std::thread writer([&] {
        // Opened without blocking, the write end fails until a reader has the FIFO open, so the
        // loop tries again after a millisecond, up to 60000 times.
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 60000; ++tries) {
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        ::signal(SIGPIPE, SIG_IGN);  // a reader that stops early closes the pipe
        // write may take just a part of the input, so the loop goes on at `done`. The descriptor
        // is blocking again by now, and a full pipe makes it wait instead of failing.
        for (std::size_t done = 0; done < input.size();) {
            const ssize_t n = ::write(fd, input.data() + done, input.size() - done);
            if (n <= 0) break;
            done += std::size_t(n);
        }
        ::close(fd);
    });
    CliResult result = runFor(args, {}, fifo);
    writer.join();
    return result;
}

CliResult CliSandbox::spawn(const std::vector<std::string>& given, std::optional<std::chrono::microseconds> killAfter,
                            const std::function<bool()>& killWhen, const fs::path& input) const {
    std::vector<std::string> argv = given;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!isUserFolderVariable(*e)) env.emplace_back(*e);
    env.push_back("HOME=" + (root_ / "home").string());
    env.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
    env.push_back("LEAKCORR_CONFIG_DIR=" + (root_ / "config/leakcorr").string());

    // Output goes to files: a pipe could fill up while the test waits.
    const fs::path outPath = root_ / ".run/stdout", errPath = root_ / ".run/stderr";
    int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    CliResult result;
    if (outFd < 0 || errFd < 0) {
        ADD_FAILURE() << "cannot create the output files: " << std::strerror(errno);
        if (outFd >= 0) ::close(outFd);
        if (errFd >= 0) ::close(errFd);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these actions out in the order added: a relative `input` is opened from
    // the test's folder, before the change to the sandbox root. Opening a FIFO waits for its
    // writer, hence the thread in runPiped.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, pointers(argv).data(), pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    if (killAfter || killWhen) {
        using Clock = std::chrono::steady_clock;
        // Without `killAfter` the deadline is never reached, `left` stays huge and the sleep below
        // is 200 us.
        const auto deadline = killAfter ? Clock::now() + *killAfter : Clock::time_point::max();
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero() || (killWhen && killWhen())) {
                ::kill(pid, SIGKILL);
                break;
            }
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(left, std::chrono::microseconds(200)));
        }
    }
    // If the loop above already collected the child, this call fails with ECHILD and `status`
    // keeps the value from there. After a kill it waits for the real end, so that the output is
    // read once the child is gone.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

nlohmann::json CliSandbox::runJson(std::vector<std::string> args) const {
    args.push_back("--json");
    CliResult r = run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Parsing without exceptions gives a discarded value on bad text, which is no object; the
    // caller then gets an empty object and the test goes on.
    nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_TRUE(j.is_object()) << "not one JSON object:\n" << r.out;
    return j.is_object() ? j : nlohmann::json::object();
}

std::vector<std::string> CliSandbox::files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        std::string rel = fs::relative(entry.path(), root_).string();
        // rfind from position 0 is a test for a prefix, so `.run` itself and what lies in it are
        // left out.
        if (rel.rfind(".run", 0) == 0) continue;
        names.push_back(rel);
    }
    // The iterator gives no fixed order; sorted lists can be compared before and after a command.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace lc::clirun
