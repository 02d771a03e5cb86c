// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/cli_language.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "app/shipped_files.h"
#include "platform/regular_file.h"
#include "records/steuer.h"
#include "view/language_file.h"

namespace lc::cli {
namespace {

constexpr std::size_t kLargestLanguageFile = 1u << 20;

// The folder of this program, where the build tree keeps its shipped files.
std::filesystem::path binaryFolder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

}  // namespace

bool localeIsGerman() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string(value).rfind("de", 0) == 0;
    }
    return false;
}

void useLocaleLanguage(ProgramTexts& texts, TParameterStruct& pa, const std::filesystem::path& programFolder) {
    if (pa.ucsteuer[steuer::kLanguage] != 0 || localeIsGerman()) return;
    std::vector<std::filesystem::path> folders{programFolder};
    for (const auto& shipped : shippedFolders(binaryFolder())) folders.push_back(shipped);
    for (const auto& folder : folders) {
        std::string bytes;
        if (readRegularFile(folder / "english.lan", bytes, kLargestLanguageFile) != FileRead::kOk) continue;
        if (sprachetexte(texts.tb, languageFileText(bytes)) != 0) continue;
        // The texts are looked up by this flag; the folder's next start
        // decides it anew from its own language file.
        pa.ucsteuer[steuer::kLanguage] = 1;
        return;
    }
}

}  // namespace lc::cli
