// SPDX-License-Identifier: GPL-3.0-or-later
// Language files (*.lan): numbered texts that replace the built-in ones, and
// cw.lan, the copy of the file chosen last, which is loaded at every start.
//
// Format: header lines up to the marker of entry 1; a marker is a line of just
// the entry number followed by ". ", ".", " " or nothing; markers count up
// without gaps and the lines between two markers are the text of the first
// one (one leading blank per line removed, up to three trailing line feeds
// dropped). A line beginning with "*/", or with one character and "*/", ends
// the file; the text after the last marker is not stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "view/texts.h"

namespace lc {

// Results of spracheladen.
inline constexpr int kSpracheGeladen = 0;
inline constexpr int kSpracheNichtLesbar = -1;  // cannot be opened, or the copy to cw.lan failed
inline constexpr int kSpracheFormatfehler = 2;  // no marker 1, no end line, or a text too long
inline constexpr int kSpracheZuVieleTexte = 3;  // more than 399 entries

inline constexpr const char* kSpracheKopie = "cw.lan";

// Reads the entries of a language file's text (UTF-8) into `tb`. Entries read
// before a format error stay loaded. Returns 0, 2 or 3.
int sprachetexte(LanguageTexts& tb, std::string_view content);

// Loads language file `cname` into `tb` and, when it loads, copies it to
// `verzeichnis`/cw.lan (unless it is that file). Returns one of the results
// above.
int spracheladen(LanguageTexts& tb, const std::filesystem::path& cname, const std::filesystem::path& verzeichnis);

// Start-up: loads `verzeichnis`/cw.lan and returns the new ucsteuer[steuer::kLanguage]:
// 1 when it loaded, else 0 (the built-in texts stay in use, no message).
uint8_t sprachestart(LanguageTexts& tb, const std::filesystem::path& verzeichnis);

// The language command after its file dialog: loads `cname` and sets the
// language flag and the help document that belongs to the language. On 0 the
// flag becomes 1 and SprachName the chosen path with the extension "pdf"; on
// -1 the flag becomes 0; on 2 or 3 both stay as they were. Returns the result
// of spracheladen; on 0 the caller relabels the menu.
int sprachewaehlen(LanguageTexts& tb, const std::filesystem::path& cname, const std::filesystem::path& verzeichnis,
                   uint8_t& ucsteuer45, std::string& SprachName);

// A language file (UTF-8) holding entries 1 to `last` of `tb` after the
// header lines `header`, each text line indented by one blank; reading it
// with sprachetexte gives those entries back exactly.
std::string formatLanguageFile(const LanguageTexts& tb, int32_t last, std::string_view header);

// Text encodings: a file is UTF-8 when it is valid UTF-8 (a leading byte-order
// mark is dropped), otherwise Windows-1252, converted to UTF-8.
bool isValidUtf8(std::string_view bytes);
std::string windows1252ToUtf8(std::string_view bytes);
std::string languageFileText(std::string_view bytes);

}  // namespace lc
