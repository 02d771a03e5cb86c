// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shipped_files.h"

#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

// Set by the build from the install layout (bin/ to share/leakcorr, ...).
#ifndef LEAKCORR_DATA_FROM_BIN
#define LEAKCORR_DATA_FROM_BIN "../share/leakcorr"
#endif
#ifndef LEAKCORR_DOC_FROM_BIN
// Relative to the folder of the binary, not to the working directory.
#define LEAKCORR_DOC_FROM_BIN "../share/doc/leakcorr"
#endif

namespace lc {

// The manuals and the language file are a few megabytes at most.
constexpr std::size_t kLargestShippedFile = 64u << 20;

// The order is the order of search. lexically_normal works on the text alone, so the folders need
// not exist: /usr/bin gives /usr/share/leakcorr.
std::vector<std::filesystem::path> shippedFolders(const std::filesystem::path& binaryFolder) {
    return {binaryFolder, (binaryFolder / LEAKCORR_DATA_FROM_BIN).lexically_normal(),
            (binaryFolder / LEAKCORR_DOC_FROM_BIN).lexically_normal()};
}

namespace {

// True only when a new copy was written; an up-to-date target and a failed copy both give false.
bool installOne(const std::filesystem::path& programFolder, const std::filesystem::path& from, const char* name) {
    std::error_code ec;
    const std::filesystem::path to = programFolder / name;
    // Equal times count as up to date. If the time of the target cannot be read, the library
    // returns the smallest time value, which normally leads to a new copy.
    if (std::filesystem::exists(to, ec) &&
        std::filesystem::last_write_time(to, ec) >= std::filesystem::last_write_time(from, ec))
        return false;
    std::string bytes;
    // The target is touched only after the source was read successfully within the size limit.
    return readRegularFile(from, bytes, kLargestShippedFile) == FileRead::kOk && writeFileAtomically(to, bytes);
}

}  // namespace

int installShippedFiles(const std::filesystem::path& programFolder, const std::vector<std::filesystem::path>& folders) {
    std::error_code ec;
    int copied = 0;
    for (const char* name : kShippedFiles) {
        for (const std::filesystem::path& folder : folders) {
            const std::filesystem::path from = folder / name;
            // An error, such as a folder that does not exist, counts as not found and the search
            // goes on.
            if (!std::filesystem::is_regular_file(from, ec)) continue;
            // When the program folder is itself the shipped folder, the file is already in place
            // and is not copied onto itself.
            if (!std::filesystem::equivalent(programFolder, folder, ec) && installOne(programFolder, from, name))
                ++copied;
            // The first folder holding the file settles it, even when nothing was copied; a later
            // folder cannot replace its version.
            break;
        }
    }
    return copied;
}

int installShippedFiles(const std::filesystem::path& programFolder, const std::filesystem::path& shippedFolder) {
    // The vector type is spelled out to select the overload above; a bare braced path would match
    // this function again.
    return installShippedFiles(programFolder, std::vector<std::filesystem::path>{shippedFolder});
}

}  // namespace lc
