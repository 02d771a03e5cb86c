// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomic_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <utility>

namespace lc {
namespace {

namespace fs = std::filesystem;

// mkstemp replaces the six X; a writer holds an exclusive lock on its
// temporary until the rename, so a temporary nobody holds was left by a
// writer that died.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr std::size_t kUniqueChars = 6;

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string temporaryTemplate(const fs::path& path) {
    return path.string() + kTemporaryMark + std::string(kUniqueChars, 'X');
}

// A locked temporary of our own that is still linked; -1 when none can be made.
int createLockedTemporary(std::string& name, const fs::path& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        name = temporaryTemplate(path);
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return -1;
        struct stat info {};
        // A cleaner may have taken the file between mkstemp and flock.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// The rename is durable only once the folder's entry is on disk.
void syncFolder(const fs::path& path) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool isTemporaryName(const std::string& name, const std::string& target) {
    const std::size_t mark = std::strlen(kTemporaryMark);
    if (name.size() != target.size() + mark + kUniqueChars) return false;
    if (name.compare(0, target.size(), target) != 0) return false;
    if (name.compare(target.size(), mark, kTemporaryMark) != 0) return false;
    for (std::size_t i = name.size() - kUniqueChars; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Removes `candidate` when it is a regular file of ours that no writer holds.
bool removeWhenStale(const fs::path& candidate) {
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool removed = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(candidate.c_str()) == 0;
    ::close(fd);
    return removed;
}

void removeStaleTemporariesOf(const fs::path& path) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (isTemporaryOf(it->path(), path)) removeWhenStale(it->path());
}

}  // namespace

bool isTemporaryOf(const fs::path& candidate, const fs::path& path) {
    return isTemporaryName(candidate.filename().string(), path.filename().string());
}

int removeStaleTemporaries(const fs::path& folder) {
    return removeStaleTemporaries(folder, [](const std::string&) { return true; });
}

int removeStaleTemporaries(const fs::path& folder, const std::function<bool(const std::string& name)>& isTarget) {
    const std::size_t suffix = std::strlen(kTemporaryMark) + kUniqueChars;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= suffix) continue;
        const std::string target = name.substr(0, name.size() - suffix);
        if (isTemporaryName(name, target) && isTarget(target) && removeWhenStale(it->path())) ++removed;
    }
    return removed;
}

bool folderTakesFile(const fs::path& path, std::string* error) {
    std::string name;
    const int fd = createLockedTemporary(name, path);
    if (fd < 0) return fail(error, "cannot create a file beside " + path.string());
    ::unlink(name.c_str());
    ::close(fd);
    return true;
}

std::string folderWriteProblem(const fs::path& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return "its file system is read-only";
        // Root may fill the blocks kept back for it; a file system without
        // an inode count reports none free.
        const auto blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
        if (blocks == 0 || (fs.f_files > 0 && fs.f_favail == 0)) return "no space is left on its file system";
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "it cannot be written";
    return {};
}

AtomicFileWriter::AtomicFileWriter(fs::path path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::discard() {
    if (fd_ < 0) return;
    ::unlink(temporary_.c_str());
    ::close(fd_);
    fd_ = -1;
}

bool AtomicFileWriter::open(std::string* error) {
    discard();
    removeStaleTemporariesOf(path_);
    fd_ = createLockedTemporary(temporary_, path_);
    if (fd_ < 0) return fail(error, "cannot create a temporary file beside " + path_.string());
    // mkstemp creates the file 0600; keep the mode of the file being replaced,
    // else make it as readable as any other file the user saves.
    struct stat old {};
    ::fchmod(fd_, ::stat(path_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    return true;
}

bool AtomicFileWriter::reserve(std::size_t size, std::string* error) {
    if (fd_ < 0 || size == 0) return fd_ >= 0;
    // KEEP_SIZE: the file grows only by what is written, so a write cut off
    // leaves no tail of zeros behind.
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0) return true;
    if (errno == EOPNOTSUPP || errno == ENOSYS) return true;
    const bool result = fail(error, "cannot write " + path_.string());
    discard();
    return result;
}

bool AtomicFileWriter::write(const void* data, std::size_t size, std::string* error) {
    if (fd_ >= 0 && writeAll(fd_, static_cast<const char*>(data), size)) return true;
    if (fd_ < 0) errno = EBADF;
    const bool result = fail(error, "cannot write " + path_.string());
    discard();
    return result;
}

bool AtomicFileWriter::commit(std::string* error) {
    if (fd_ < 0) {
        errno = EBADF;
        return fail(error, "cannot write " + path_.string());
    }
    bool ok = ::fsync(fd_) == 0;
    int savedErrno = errno;
    // The rename happens while the lock is held, so no cleaner takes a
    // finished temporary; closing releases it.
    if (ok && ::rename(temporary_.c_str(), path_.c_str()) == 0) {
        ::close(fd_);
        fd_ = -1;
        syncFolder(path_);
        return true;
    }
    if (errno == 0) errno = savedErrno;
    const bool result = fail(error, "cannot write " + path_.string());
    discard();
    return result;
}

bool writeFileAtomically(const fs::path& path, const void* data, std::size_t size, std::string* error) {
    AtomicFileWriter writer(path);
    return writer.open(error) && writer.write(data, size, error) && writer.commit(error);
}

}  // namespace lc
