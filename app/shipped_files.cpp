#include "app/shipped_files.h"

#include <string>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace lc {

// The manuals and the language file are a few megabytes at most.
constexpr std::size_t kLargestShippedFile = 64u << 20;

int installShippedFiles(const std::filesystem::path& programFolder, const std::filesystem::path& shippedFolder) {
    std::error_code ec;
    if (std::filesystem::equivalent(programFolder, shippedFolder, ec)) return 0;
    int copied = 0;
    for (const char* name : kShippedFiles) {
        const std::filesystem::path from = shippedFolder / name;
        const std::filesystem::path to = programFolder / name;
        if (std::filesystem::exists(to, ec) &&
            std::filesystem::last_write_time(to, ec) >= std::filesystem::last_write_time(from, ec))
            continue;
        std::string bytes;
        if (readRegularFile(from, bytes, kLargestShippedFile) == FileRead::kOk && writeFileAtomically(to, bytes))
            ++copied;
    }
    return copied;
}

}  // namespace lc
