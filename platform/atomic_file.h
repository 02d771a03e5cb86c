// Replacing a file so that a reader sees either the old or the new content,
// never a half-written one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lc {

// Writes `size` bytes to a temporary file beside `path`, flushes it to disk
// and renames it over `path`. On failure the old file is left untouched, the
// temporary file is removed and `error` (when given) says why.
bool writeFileAtomically(const std::filesystem::path& path, const void* data, std::size_t size,
                         std::string* error = nullptr);

inline bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                                std::string* error = nullptr) {
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

}  // namespace lc
