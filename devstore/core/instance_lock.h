// SPDX-License-Identifier: GPL-3.0-or-later
// One Devstore per user: an exclusive lock on a lock file, held while the
// library is loaded.
#pragma once

#include <filesystem>

namespace lc::devstore {

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { release(); }

    // False when another process holds the lock (or the file cannot be made).
    bool acquire(const std::filesystem::path& file);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace lc::devstore
