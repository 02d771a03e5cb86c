// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file so that a reader sees either the old or the new content,
// never a half-written one, and so that a killed writer leaves nothing but a
// temporary of its own naming, which the next save or start removes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace lc {

// Writes `size` bytes to a temporary file beside `path`, flushes it to disk
// and renames it over `path`. `path` itself is only ever touched by the
// rename. On failure the old file is left untouched, the temporary file is
// removed and `error` (when given) says why. Stale temporaries of earlier,
// killed writes of `path` are removed first.
bool writeFileAtomically(const std::filesystem::path& path, const void* data, std::size_t size,
                         std::string* error = nullptr);

inline bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                                std::string* error = nullptr) {
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

// A file written piece by piece (a long recording) that appears under its
// name only whole, as writeFileAtomically's: the pieces go to a locked
// temporary beside `path`, commit() flushes it and renames it over `path`,
// and a writer dropped without commit() removes it.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary; false with `error` (when given) saying why.
    bool open(std::string* error = nullptr);
    // Sets aside `size` bytes on the disk for the file where the file system
    // can; false (with the file dropped) when there is not that much room.
    bool reserve(std::size_t size, std::string* error = nullptr);
    bool write(const void* data, std::size_t size, std::string* error = nullptr);
    bool commit(std::string* error = nullptr);

private:
    void discard();

    std::filesystem::path path_;
    std::string temporary_;
    int fd_ = -1;
};

// True when a save to `path` could create its temporary file: the folder
// exists and takes a new file. Leaves nothing behind; `error` (when given)
// says why not.
bool folderTakesFile(const std::filesystem::path& path, std::string* error = nullptr);

// Why files cannot be written in `folder`, as far as the file system tells:
// "no space is left on its file system", "its file system is read-only",
// "it cannot be written", or empty when it takes files.
std::string folderWriteProblem(const std::filesystem::path& folder);

// The temporary of a write of `path`: "<name>.tmp-XXXXXX" beside it.
bool isTemporaryOf(const std::filesystem::path& candidate, const std::filesystem::path& path);

// Removes the temporaries in `folder` (of any file there) that no running
// write holds; returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& folder);

// The same for the temporaries of the files in `folder` whose names
// `isTarget` takes.
int removeStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(const std::string& name)>& isTarget);

}  // namespace lc
