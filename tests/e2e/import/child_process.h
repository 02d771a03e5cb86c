// SPDX-License-Identifier: GPL-3.0-or-later
// Programs the tests start: leakcorr-cli runs to its end, devsim serves
// until the test ends it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace lc::test {

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not end normally
    std::string out, err;
};

// The environment of this process with `overrides` set.
inline std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!overrides.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
    return env;
}

inline std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> p;
    for (auto& w : words) p.push_back(w.data());
    p.push_back(nullptr);
    return p;
}

inline std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

// Starts `args` with its standard output on a pipe (*out). Returns the
// process id or -1.
inline pid_t startProgram(std::vector<std::string> args, int* out) {
    int outPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, pointers(args).data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    *out = outPipe[0];
    return pid;
}

// Runs a program to its end. Standard error goes to a file while standard
// output is read, so neither pipe can fill up and stall the program.
inline ProgramRun runProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    ProgramRun run;
    char errName[] = "/tmp/leakcorr-run-err-XXXXXX";
    const int errFile = ::mkstemp(errName);
    std::vector<std::string> words = args;
    int outPipe[2];
    if (errFile < 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFile, STDERR_FILENO);
    std::vector<std::string> envWords = environmentWith(env);
    pid_t pid = -1;
    if (posix_spawn(&pid, words[0].c_str(), &actions, nullptr, pointers(words).data(), pointers(envWords).data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    const int out = outPipe[0];
    if (pid > 0) {
        run.out = readAll(out);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {}
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    ::close(out);
    ::lseek(errFile, 0, SEEK_SET);
    run.err = readAll(errFile);
    ::close(errFile);
    ::unlink(errName);
    return run;
}

// Runs a program and interrupts it (as Ctrl-C does) once a line of its
// standard error contains `marker`; it then runs on to its end.
inline ProgramRun runAndInterrupt(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                                  const std::string& marker) {
    ProgramRun run;
    char outName[] = "/tmp/leakcorr-run-out-XXXXXX";
    const int outFile = ::mkstemp(outName);
    int errPipe[2];
    if (outFile < 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return run;
    std::vector<std::string> words = args;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFile, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<std::string> envWords = environmentWith(env);
    pid_t pid = -1;
    if (posix_spawn(&pid, words[0].c_str(), &actions, nullptr, pointers(words).data(), pointers(envWords).data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(errPipe[1]);
    if (pid > 0) {
        bool sent = false;
        char buffer[4096];
        for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) {
            run.err.append(buffer, std::size_t(n));
            if (!sent && run.err.find(marker) != std::string::npos) {
                ::kill(pid, SIGINT);
                sent = true;
            }
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {}
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    ::close(errPipe[0]);
    ::lseek(outFile, 0, SEEK_SET);
    run.out = readAll(outFile);
    ::close(outFile);
    ::unlink(outName);
    return run;
}

// devsim serving one line on a pseudo-terminal until the object ends.
class DevsimProcess {
public:
    explicit DevsimProcess(std::vector<std::string> args) {
        int out = -1;
        pid_ = startProgram(std::move(args), &out);
        if (pid_ <= 0) return;
        // The pseudo-terminal's path comes alone on the first line.
        char c;
        while (::read(out, &c, 1) == 1 && c != '\n') path_ += c;
        out_ = out;
    }
    ~DevsimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;

    // Empty when devsim did not start.
    const std::string& path() const { return path_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string path_;
};

}  // namespace lc::test
