// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the system's own files without ever blocking: a FIFO, a device or
// a folder in place of a settings, language or data file is refused at once
// instead of waiting for a writer that never comes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lc {

// A read-only descriptor of `path` when it is a regular file (after
// symbolic links), else -1 with errno set (EINVAL for a special file).
int openRegularFile(const std::filesystem::path& path);

// True when `path` is a regular file that can be opened for reading.
bool regularFileReadable(const std::filesystem::path& path);

enum class FileRead {
    kOk,
    kCannotOpen,  // missing, not a regular file, or no permission
    kTooLarge,    // longer than the limit; `bytes` is left empty
    kReadError,
};

// The whole content of a regular file of at most `limit` bytes.
FileRead readRegularFile(const std::filesystem::path& path, std::string& bytes, std::size_t limit);

}  // namespace lc
