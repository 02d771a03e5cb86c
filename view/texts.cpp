// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/texts.h"

#include <algorithm>
#include <cstring>

#include "view/builtin_texts.h"
#include "view/language_vocabulary.h"

namespace lc {
namespace {

// UTF-8 bytes after the lead byte have the form 10xxxxxx. For "ü" (C3 BC), C3 masks to C0 and is a
// lead byte, BC masks to 80 and is a continuation.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// The view points into `tb` or at the built-in text, so it must be used before the entry is
// replaced or cleared; both sprachtext forms copy it at once.
std::string_view chosenText(const LanguageTexts& tb, uint8_t ucqu, int32_t wident, int32_t ident) {
    if (ucqu != 0) {
        const std::string& loaded = tb.entry(ident);
        // A one-character entry is a placeholder, never a translation.
        if (utf8Length(loaded) >= 2) return loaded;
    }
    // A null pointer must not reach the string_view constructor, which would read through it; an
    // unknown id becomes an empty view.
    const char* builtin = builtinText(wident);
    return builtin ? std::string_view(builtin) : std::string_view();
}

}  // namespace

// The range test precedes the cast, since a negative number would turn into a huge index.
const std::string& LanguageTexts::entry(int32_t n) const {
    if (n < 1 || n >= kEntries) return emptyText();
    return tb_[static_cast<std::size_t>(n)];
}

void LanguageTexts::setEntry(int32_t n, std::string text) {
    if (n < 1 || n >= kEntries) return;
    tb_[static_cast<std::size_t>(n)] = std::move(text);
}

void LanguageTexts::clear() {
    for (auto& t : tb_) t.clear();
}

std::size_t utf8Length(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// Example: "Grün" cut to 3 bytes would split the "ü"; text[3] is its second byte, so n drops to 2
// and "Gr" remains.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t n = maxBytes;
    // A cut in front of a continuation byte would split a character: step back
    // to its lead byte so that the whole character is left out.
    while (n > 0 && isContinuationByte(text[n])) --n;
    return text.substr(0, n);
}

// One byte of `itext` is kept for the terminator; the test for itext below 1 also keeps itext - 1
// from wrapping to a huge size.
void sprachtext(const LanguageTexts& tb, uint8_t ucqu, int32_t wident, int32_t ident, char* ctext, int32_t itext) {
    if (ctext == nullptr || itext < 1) return;
    const std::string_view text = utf8Prefix(chosenText(tb, ucqu, wident, ident), static_cast<std::size_t>(itext) - 1);
    if (!text.empty()) std::memcpy(ctext, text.data(), text.size());
    ctext[text.size()] = '\0';
}

std::string sprachtext(const LanguageTexts& tb, uint8_t ucqu, int32_t wident, int32_t ident, int32_t itext) {
    if (itext < 1) return {};
    return std::string(utf8Prefix(chosenText(tb, ucqu, wident, ident), static_cast<std::size_t>(itext) - 1));
}

// `out` never runs ahead of `in`, so the text can shrink within its own buffer.
void sprachezeloe(char* cname) {
    if (cname == nullptr) return;
    char* out = cname;
    for (const char* in = cname; *in != '\0'; ++in)
        if (*in != '\n') *out++ = *in;
    *out = '\0';
}

void sprachezeloe(std::string& cname) { std::erase(cname, '\n'); }

std::string textOf(const LanguageTexts& tb, uint8_t language, int32_t id, int32_t size) {
    return sprachtext(tb, language, id, spracheintrag(id), size);
}

std::string textOf(const ProgramTexts& texts, const TParameterStruct& pa, int32_t id, int32_t size) {
    return textOf(texts.tb, pa.ucsteuer[steuer::kLanguage], id, size);
}

}  // namespace lc
