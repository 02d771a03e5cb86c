// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input and output in place of a file named "-".
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace lc::cli {

// All of standard input, at most `limit` bytes; false with `error` set when
// it cannot be read or is longer.
bool readStandardInput(std::string& bytes, std::size_t limit, std::string& error);

// Writes `bytes` to standard output for "-", else atomically to the file.
bool writeOutput(const std::string& target, const std::string& bytes, std::string& error);

// Writes `bytes` to standard output in one piece: into a file there they
// are either whole or, when the file system refuses part of them (a full
// disk), cut off again, so a reader never sees half a line. False with
// `error` set when they did not all arrive.
bool writeStandardOutputWhole(const void* data, std::size_t size, std::string& error);
inline bool writeStandardOutputWhole(const std::string& bytes, std::string& error) {
    return writeStandardOutputWhole(bytes.data(), bytes.size(), error);
}

// Flushes standard output; empty when everything written to it arrived,
// else the reason.
std::string flushStandardOutput();

// Standard input copied into a private temporary file, for the readers that
// take a path; its name ends in `suffix` (".cor"). The file is removed with
// the object.
class StandardInputFile {
public:
    StandardInputFile(const std::string& suffix, std::size_t limit, std::string& error);
    ~StandardInputFile();
    StandardInputFile(const StandardInputFile&) = delete;
    StandardInputFile& operator=(const StandardInputFile&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace lc::cli
