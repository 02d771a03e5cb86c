// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/atomic_file.h"

namespace lc::cli {

// Reads standard input whole into memory, writes results to standard output or a file, and keeps
// standard input as a temporary file for readers that need a path. The temporary file's
// constructor goes through the bounded read first and sets its path only once every byte is
// written. An empty path therefore marks a failure and leaves the destructor nothing to remove.
bool readStandardInput(std::string& bytes, std::size_t limit, std::string& error) {
    bytes.clear();
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
        // Checked before appending, so `bytes` never outgrows the limit; input of exactly `limit`
        // bytes passes.
        if (bytes.size() + std::size_t(n) > limit) {
            error = "standard input is longer than " + std::to_string(limit >> 20) + " MB";
            bytes.clear();
            return false;
        }
        bytes.append(buffer, std::size_t(n));
    }
}

bool writeOutput(const std::string& target, const std::string& bytes, std::string& error) {
    if (target != "-") return writeFileAtomically(target, bytes, &error);
    std::fflush(stdout);
    // fwrite may only fill the buffer, so a full disk can first show in the flush.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        error = std::string("cannot write standard output: ") + std::strerror(errno);
        return false;
    }
    return true;
}

StandardInputFile::StandardInputFile(const std::string& suffix, std::size_t limit, std::string& error) {
    std::string bytes;
    if (!readStandardInput(bytes, limit, error)) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/leakcorr-stdin-XXXXXX" + suffix;
    // mkstemps replaces the X characters within `name`, which then holds the real path; the suffix
    // length tells it where they end.
    const int fd = ::mkstemps(name.data(), int(suffix.size()));
    if (fd < 0) {
        error = "cannot keep standard input in " + name + ": " + std::strerror(errno);
        return;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += std::size_t(n);
    }
    ::close(fd);
    // A failed write only ends the loop above; the short count is what reveals it here.
    if (written != bytes.size()) {
        error = "cannot keep standard input in " + name;
        ::unlink(name.c_str());
        return;
    }
    path_ = name;
}

StandardInputFile::~StandardInputFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace lc::cli
