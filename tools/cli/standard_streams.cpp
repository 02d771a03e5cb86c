// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "platform/atomic_file.h"

namespace lc::cli {

// Moves whole blocks of bytes through standard input and output and gives failures as text in
// `error`. Output may already wait in std::cout or in stdout, so both writers flush these first to
// keep the order; writeStandardOutputWhole() then goes past them to the descriptor.
// StandardInputFile builds on the reader and keeps what it got in a temporary file for the
// object's life. Raw reads and writes that a signal interrupts are tried again.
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
        // bytes passes. The shift turns bytes into units of 1048576: 67108864 is reported as 64
        // MB.
        if (bytes.size() + std::size_t(n) > limit) {
            error = "standard input is longer than " + std::to_string(limit >> 20) + " MB";
            bytes.clear();
            return false;
        }
        bytes.append(buffer, std::size_t(n));
    }
}

namespace {

std::string standardOutputError(int error) {
    return std::string("cannot write standard output: ") + std::strerror(error);
}

}  // namespace

bool writeOutput(const std::string& target, const std::string& bytes, std::string& error) {
    if (target != "-") return writeFileAtomically(target, bytes, &error);
    std::cout.flush();
    std::fflush(stdout);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        error = standardOutputError(errno);
        // Reported here; the check at exit is not to say it again.
        std::clearerr(stdout);
        return false;
    }
    return true;
}

bool writeStandardOutputWhole(const void* data, std::size_t size, std::string& error) {
    const char* bytes = static_cast<const char*>(data);
    std::cout.flush();
    if (std::fflush(stdout) != 0) {
        error = standardOutputError(errno);
        std::clearerr(stdout);
        return false;
    }
    struct stat before {};
    // Only a regular file can be cut back afterwards; what a pipe or terminal took is gone.
    const bool file = ::fstat(STDOUT_FILENO, &before) == 0 && S_ISREG(before.st_mode);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            error = standardOutputError(n < 0 ? errno : ENOSPC);
            // Cut off only what this write added: nobody else wrote since.
            struct stat now {};
            // With 100 bytes before and 30 written, the file must now be 130 long to be cut back
            // to 100. Any other size leaves it as it is.
            if (file && written > 0 && ::fstat(STDOUT_FILENO, &now) == 0 &&
                now.st_size == before.st_size + off_t(written))
                if (::ftruncate(STDOUT_FILENO, before.st_size) != 0) error += " (a part of a line is left)";
            return false;
        }
        written += std::size_t(n);
    }
    return true;
}

std::string flushStandardOutput() {
    // Cleared so that a value found after the flush stems from here and not from some earlier
    // call.
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    // The stream states remember earlier failures, so a flush that succeeds now is not enough by
    // itself.
    if (flushed && !std::ferror(stdout) && std::cout.good()) return {};
    // An earlier write that failed left no errno to tell.
    return !flushed && reason ? standardOutputError(reason) : "cannot write standard output";
}

// Any failure returns with path_ still empty, so ok() is false and the destructor removes nothing.
StandardInputFile::StandardInputFile(const std::string& suffix, std::size_t limit, std::string& error) {
    std::string bytes;
    if (!readStandardInput(bytes, limit, error)) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/leakcorr-stdin-XXXXXX" + suffix;
    // mkstemps() needs the six X directly before the suffix, whose length it is told, and writes
    // the real name over them in place.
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
    if (written != bytes.size()) {
        error = "cannot keep standard input in " + name;
        ::unlink(name.c_str());
        return;
    }
    // Set only once every byte is written; from here on the destructor removes the file.
    path_ = name;
}

StandardInputFile::~StandardInputFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace lc::cli
