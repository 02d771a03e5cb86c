// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lc {

// Opens and reads regular files only, testing the type on the open descriptor so that the file
// tested is the file read. The two functions below get their descriptor from openRegularFile and
// close it themselves.
int openRegularFile(const std::filesystem::path& path) {
    // O_NONBLOCK makes opening a FIFO without a writer return at once; it
    // has no effect on reading a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after the close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool regularFileReadable(const std::filesystem::path& path) {
    const int fd = openRegularFile(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

FileRead readRegularFile(const std::filesystem::path& path, std::string& bytes, std::size_t limit) {
    bytes.clear();
    const int fd = openRegularFile(path);
    if (fd < 0) return FileRead::kCannotOpen;
    std::string text;
    FileRead result = FileRead::kOk;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = FileRead::kReadError;
            break;
        }
        if (n == 0) break;
        // Tested before appending, so text never grows past limit: exactly limit bytes pass, one
        // more gives kTooLarge.
        if (text.size() + std::size_t(n) > limit) {
            result = FileRead::kTooLarge;
            break;
        }
        text.append(chunk, std::size_t(n));
    }
    ::close(fd);
    // After an error the partial text is dropped and bytes stays empty.
    if (result == FileRead::kOk) bytes = std::move(text);
    return result;
}

}  // namespace lc
