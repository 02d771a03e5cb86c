// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/first_language.h"

#include <system_error>

#include "app/startup.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "view/language_file.h"

namespace lc {

namespace {

constexpr const char* kEnglishLanguageFile = "english.lan";
constexpr const char* kEnglishManual = "english.pdf";
// 1u << 20 is 1048576 bytes, the limit handed to the reader; any read result other than kOk leaves
// the first start without a language change.
constexpr std::size_t kLargestLanguageFile = 1u << 20;

}  // namespace

bool chooseFirstStartLanguage(const std::filesystem::path& programFolder, bool desktopIsGerman,
                              std::string& SprachName) {
    std::error_code ec;
    if (desktopIsGerman) return false;
    // With the error_code overload a failed lookup does not throw but yields false, so a file that
    // cannot be looked up counts as absent.
    if (std::filesystem::exists(programFolder / kStartMeasurementFile, ec) ||
        std::filesystem::exists(programFolder / kSpracheKopie, ec))
        return false;
    std::string bytes;
    if (readRegularFile(programFolder / kEnglishLanguageFile, bytes, kLargestLanguageFile) != FileRead::kOk)
        return false;
    // SprachName changes only after the copy is written, so every false return leaves it
    // untouched. The kept copy also makes a later call return false.
    if (!writeFileAtomically(programFolder / kSpracheKopie, bytes)) return false;
    SprachName = (programFolder / kEnglishManual).string();
    return true;
}

}  // namespace lc
