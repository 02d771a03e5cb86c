// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/core/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lc::devstore {

// Takes an exclusive lock on a file without waiting; the open descriptor stands for ownership.
// Acquiring again first releases the old lock, and release does nothing when none is held.
bool InstanceLock::acquire(const std::filesystem::path& file) {
    release();
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace lc::devstore
