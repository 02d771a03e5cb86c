// SPDX-License-Identifier: GPL-3.0-or-later
// Language files: any bytes (in either text encoding) load their entries or
// stop at a format error, and every text looked up stays a string.
#include "fuzz/fuzz_support.h"
#include "view/language_file.h"
#include "view/texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = languageFileText(bytes);
    fuzz::require(isValidUtf8(text));
    auto tb = std::make_unique<LanguageTexts>();
    const int result = sprachetexte(*tb, text);
    fuzz::require(result == kSpracheGeladen || result == kSpracheFormatfehler || result == kSpracheZuVieleTexte);
    return 0;
}
