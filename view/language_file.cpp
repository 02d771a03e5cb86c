// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/language_file.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace lc {
namespace {

constexpr int32_t kLastEntry = LanguageTexts::kEntries - 1;  // 399
constexpr int kHeaderLines = 200;
constexpr int kFirstTextBudget = 50;  // text 1 may span 49 lines
constexpr int kTextBudget = 20;       // later texts 18 lines
constexpr std::size_t kMaxTrailingLineFeeds = 3;
// Far above the largest file the format allows (about 8000 lines of 199
// characters); anything bigger is not a language file.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Lines as a text-mode read gives them: LF or CR LF ends a line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}

    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        const std::size_t lf = rest_.find('\n');
        line = rest_.substr(0, lf);
        rest_ = lf == std::string_view::npos ? std::string_view() : rest_.substr(lf + 1);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }

private:
    std::string_view rest_;
};

bool isMarker(std::string_view line, int32_t n) {
    const std::string number = std::to_string(n);
    if (line.substr(0, number.size()) != number) return false;
    const std::string_view suffix = line.substr(number.size());
    return suffix.empty() || suffix == ". " || suffix == "." || suffix == " ";
}

bool isEndLine(std::string_view line) {
    return line.starts_with("*/") || (!line.empty() && line.substr(1).starts_with("*/"));
}

std::string_view withoutLeadingBlank(std::string_view line) {
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    return line;
}

std::string withoutTrailingLineFeeds(std::string text) {
    for (std::size_t i = 0; i < kMaxTrailingLineFeeds && !text.empty() && text.back() == '\n'; ++i) text.pop_back();
    return text;
}

// The whole file as bytes; false when it cannot be opened or read.
bool readBytes(const std::filesystem::path& path, std::string& bytes, bool& tooLarge) {
    const FileRead read = readRegularFile(path, bytes, kMaxFileBytes);
    tooLarge = read == FileRead::kTooLarge;
    return read == FileRead::kOk || tooLarge;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

// The help document beside a language file: the same name with "pdf".
std::string helpDocumentFor(const std::filesystem::path& cname) {
    std::filesystem::path doc = cname;
    const std::string ext = cname.extension().string();
    doc.replace_extension(ext == ".LAN" ? ".PDF" : ".pdf");
    return doc.string();
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones keep their code
// point, as Windows converts them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

int sprachetexte(LanguageTexts& tb, std::string_view content) {
    LineReader in(content);
    std::string_view line;

    bool found = false;
    for (int i = 0; i < kHeaderLines && !found; ++i) {
        if (!in.next(line)) return kSpracheFormatfehler;
        found = isMarker(line, 1);
    }
    if (!found) return kSpracheFormatfehler;

    int32_t n = 1;
    std::string text;
    // The line after marker 1 is read like every other line, so an empty
    // text 1 followed directly by marker 2 keeps the numbering in step; the
    // budget counts it as the first of its 49 lines.
    int budget = kFirstTextBudget + 1;
    for (;;) {
        if (--budget == 0) return kSpracheFormatfehler;
        if (!in.next(line)) return kSpracheFormatfehler;
        if (isEndLine(line)) return kSpracheGeladen;
        line = withoutLeadingBlank(line);
        if (!isMarker(line, n + 1)) {
            text.append(line);
            text += '\n';
            continue;
        }
        tb.setEntry(n, withoutTrailingLineFeeds(std::move(text)));
        text.clear();
        if (n == kLastEntry) {
            // Marker 400 closes the last possible entry: only the end line
            // may follow it.
            if (!in.next(line)) return kSpracheFormatfehler;
            return isEndLine(line) ? kSpracheGeladen : kSpracheZuVieleTexte;
        }
        ++n;
        budget = kTextBudget;
    }
}

std::string formatLanguageFile(const LanguageTexts& tb, int32_t last, std::string_view header) {
    std::string out(header);
    if (!out.empty() && out.back() != '\n') out += '\n';
    for (int32_t n = 1; n <= std::min(last, kLastEntry); ++n) {
        out += std::to_string(n) + ".\n";
        std::string text = tb.entry(n);
        // The reader drops up to three line feeds at a text's end: two more
        // keep the text's own.
        if (!text.empty() && text.back() == '\n') text += "\n\n";
        if (text.empty()) continue;
        std::size_t start = 0;
        for (;;) {
            const std::size_t lf = text.find('\n', start);
            out += ' ';
            out.append(text, start, lf == std::string::npos ? std::string::npos : lf - start);
            out += '\n';
            if (lf == std::string::npos) break;
            start = lf + 1;
        }
    }
    // The text after the last marker is not stored: one more marker closes it.
    out += std::to_string(std::min(last, kLastEntry) + 1) + ".\n*/\n";
    return out;
}

int spracheladen(LanguageTexts& tb, const std::filesystem::path& cname, const std::filesystem::path& verzeichnis) {
    std::string bytes;
    bool tooLarge = false;
    if (!readBytes(cname, bytes, tooLarge)) return kSpracheNichtLesbar;
    if (tooLarge) return kSpracheFormatfehler;

    const int r = sprachetexte(tb, languageFileText(bytes));
    if (r != kSpracheGeladen) return r;

    // The copy is replaced as a whole, so that an interrupted or cut copy
    // never leaves the next start without its language.
    const std::filesystem::path copy = verzeichnis / kSpracheKopie;
    if (!sameFile(cname, copy) && !writeFileAtomically(copy, bytes)) return kSpracheNichtLesbar;
    return kSpracheGeladen;
}

uint8_t sprachestart(LanguageTexts& tb, const std::filesystem::path& verzeichnis) {
    const std::filesystem::path file = verzeichnis / kSpracheKopie;
    return spracheladen(tb, file, verzeichnis) == kSpracheGeladen ? 1 : 0;
}

int sprachewaehlen(LanguageTexts& tb, const std::filesystem::path& cname, const std::filesystem::path& verzeichnis,
                   uint8_t& ucsteuer45, std::string& SprachName) {
    const int r = spracheladen(tb, cname, verzeichnis);
    if (r == kSpracheGeladen) {
        ucsteuer45 = 1;
        SprachName = helpDocumentFor(cname);
    } else if (r == kSpracheNichtLesbar) {
        ucsteuer45 = 0;
    }
    return r;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        char32_t min;
        char32_t c;
        if ((b0 & 0xE0) == 0xC0) {
            len = 2, min = 0x80, c = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, min = 0x800, c = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, min = 0x10000, c = b0 & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            appendUtf8(out, kCp1252High[b - 0x80]);
        else
            appendUtf8(out, b);  // Latin-1 range: the byte is the code point
    }
    return out;
}

std::string languageFileText(std::string_view bytes) {
    if (!isValidUtf8(bytes)) return windows1252ToUtf8(bytes);
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return std::string(bytes);
}

}  // namespace lc
