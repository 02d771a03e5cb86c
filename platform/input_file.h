// SPDX-License-Identifier: GPL-3.0-or-later
// A file opened for reading with bounded reads: callers ask for what a format
// needs and learn how much was really there, so nothing is read past the end.
#pragma once

#include <cstddef>
#include <filesystem>

namespace lc {

class InputFile {
public:
    // Opens a regular file; a directory or a device does not count as a file.
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Reads up to `size` bytes; returns how many were read (fewer at the end
    // of the file or on a read error).
    std::size_t read(void* data, std::size_t size);

    // Reads exactly `size` bytes; false when the file ends before.
    bool readExactly(void* data, std::size_t size) { return read(data, size) == size; }

private:
    int fd_ = -1;
};

}  // namespace lc
