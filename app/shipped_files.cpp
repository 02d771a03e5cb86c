#include "app/shipped_files.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/atomic_file.h"

namespace lc {

int installShippedFiles(const std::filesystem::path& programFolder, const std::filesystem::path& shippedFolder) {
    std::error_code ec;
    if (std::filesystem::equivalent(programFolder, shippedFolder, ec)) return 0;
    int copied = 0;
    for (const char* name : kShippedFiles) {
        const std::filesystem::path from = shippedFolder / name;
        const std::filesystem::path to = programFolder / name;
        if (!std::filesystem::is_regular_file(from, ec)) continue;
        if (std::filesystem::exists(to, ec) &&
            std::filesystem::last_write_time(to, ec) >= std::filesystem::last_write_time(from, ec))
            continue;
        std::ifstream in(from, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.bad() && writeFileAtomically(to, bytes)) ++copied;
    }
    return copied;
}

}  // namespace lc
