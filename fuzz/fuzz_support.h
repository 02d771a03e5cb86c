// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the fuzz harnesses: a program state as the command line
// sets it up, and a scratch file for parsers that read from a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/program_state.h"
#include "app/startup.h"
#include "fuzz/require.h"

namespace lc::fuzz {

// A fresh headless state: screen layout and start curves, nothing loaded.
inline std::unique_ptr<ProgramState> headlessState() {
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    return st;
}

// A file of this process in the temporary folder, rewritten per input.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("leakcorr-fuzz-" + std::to_string(::getpid()) + "-" + name)) {
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::filesystem::path& write(const uint8_t* data, std::size_t size) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return path_;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace lc::fuzz
