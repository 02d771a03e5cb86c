// SPDX-License-Identifier: GPL-3.0-or-later
// Text lookup: every user text is obtained by its built-in text id and the
// number of the language-file entry that stands for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/records.h"

namespace lc {

// The entries of the loaded language file (the `tb` table with its lengths).
// Entry 0 is never used; absent entries are empty. The language-file loader
// fills it; `ucsteuer[steuer::kLanguage]` says whether lookups use it at all.
class LanguageTexts {
public:
    static constexpr int32_t kEntries = 400;

    // Entry n, or an empty text for an absent entry or a number out of range.
    const std::string& entry(int32_t n) const;
    // Replaces entry n; numbers outside 1..399 are ignored.
    void setEntry(int32_t n, std::string text);
    // Length of entry n in bytes (the `ikomlength` of the entry).
    int32_t ikomlength(int32_t n) const { return static_cast<int32_t>(entry(n).size()); }
    void clear();

private:
    std::array<std::string, kEntries> tb_;
};

// The texts of the loaded language file: part of the program state.
struct ProgramTexts {
    LanguageTexts tb;
};

// Writes the text for built-in id `wident` into `ctext` (at most itext - 1
// bytes, always terminated). With `ucqu` not 0 (callers pass ucsteuer[steuer::kLanguage]),
// language entry `ident` replaces the built-in text when it has at least two
// characters. An id without a built-in text gives an empty text. A text that
// does not fit is cut before a whole character, never inside one. With itext
// below 1 or no buffer nothing is written.
void sprachtext(const LanguageTexts& tb, uint8_t ucqu, int32_t wident, int32_t ident, char* ctext, int32_t itext);

// The same lookup as a string, cut to at most itext - 1 bytes like the buffer form.
std::string sprachtext(const LanguageTexts& tb, uint8_t ucqu, int32_t wident, int32_t ident, int32_t itext);

// The one lookup of a text by its id: the text of `id` in the language in
// use, at most size - 1 bytes. With `language` set (ucsteuer[steuer::kLanguage])
// the language-file entry that stands for the id (spracheintrag) replaces the
// built-in German text; the second form takes the flag from `pa`.
std::string textOf(const LanguageTexts& tb, uint8_t language, int32_t id, int32_t size = 250);
std::string textOf(const ProgramTexts& texts, const TParameterStruct& pa, int32_t id, int32_t size = 250);

// Removes every line feed from the text in place; used before a text becomes
// a caption or goes on a single line.
void sprachezeloe(char* cname);
void sprachezeloe(std::string& cname);

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(std::string_view text);

// The longest prefix of `text` of at most `maxBytes` bytes that does not end
// inside a multi-byte character.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace lc
