// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input_file.h"

#include <cerrno>
#include <unistd.h>

#include "platform/regular_file.h"

namespace lc {

// Reads a regular file through a descriptor the object owns, gathering short reads until the
// request is met, so a smaller count means end of file, a read error or a file that did not open.
InputFile::InputFile(const std::filesystem::path& path) { fd_ = openRegularFile(path); }

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::read(void* data, std::size_t size) {
    if (fd_ < 0) return 0;
    auto* out = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd_, out + done, size - done);
        // A signal that arrives before any data is no end of file.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace lc
