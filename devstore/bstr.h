// SPDX-License-Identifier: GPL-3.0-or-later
// The string type of the Devstore objects, in place of BSTR: UTF-16 text,
// converted from and to UTF-8 at the object boundary. Header-only, so that a
// client needs nothing from the library to build or read one.
// A C++ header: clients build with C++20 (-std=c++20 or later), as the library does.
#pragma once

#include <string>
#include <string_view>

namespace lc::devstore {

// Holds text as UTF-16 code units and converts it at the edges: fromUtf8 decodes bytes into a new
// object and toUtf8 encodes the units again. Neither reports an error; a sequence they reject
// becomes U+FFFD, so broken input does not come back byte for byte.
class BStr {
public:
    BStr() = default;
    explicit BStr(std::u16string text) : text_(std::move(text)) {}

    // The lead byte sets the sequence length n and the first bits of cp; each further byte adds
    // six. For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
    static BStr fromUtf8(std::string_view utf8) {
        std::u16string out;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            char32_t cp = 0xFFFD;
            std::size_t n = 1;
            if (c < 0x80) {
                cp = c;
            } else if ((c & 0xE0) == 0xC0) {
                n = 2;
                cp = c & 0x1F;
            } else if ((c & 0xF0) == 0xE0) {
                n = 3;
                cp = c & 0x0F;
            } else if ((c & 0xF8) == 0xF0) {
                n = 4;
                cp = c & 0x07;
            }
            bool valid = n > 1 || c < 0x80;
            if (n > 1) {
                // Tested before the loop, so that a sequence cut off by the end of the text is not
                // read past it.
                if (i + n > utf8.size()) {
                    valid = false;
                } else {
                    for (std::size_t k = 1; k < n && valid; ++k) {
                        const auto cc = static_cast<unsigned char>(utf8[i + k]);
                        valid = (cc & 0xC0) == 0x80;
                        cp = (cp << 6) | (cc & 0x3F);
                    }
                }
            }
            if (!valid) {
                // Only the lead byte is skipped, so the bytes after it are decoded afresh: C3 41
                // gives U+FFFD and then A.
                cp = 0xFFFD;
                n = 1;
            }
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                // U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D and lower ten
                // DE00.
                cp -= 0x10000;
                out.push_back(char16_t(0xD800 + (cp >> 10)));
                out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
            } else {
                // Four bytes can carry values that no surrogate pair can express, so F7 BF BF BF
                // (0x1FFFFF) ends as one U+FFFD.
                out.push_back(cp > 0x10FFFF ? u'\uFFFD' : char16_t(cp));
            }
            i += n;
        }
        return BStr(std::move(out));
    }

    std::string toUtf8() const {
        std::string out;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            char32_t cp = text_[i];
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text_.size() && text_[i + 1] >= 0xDC00 &&
                text_[i + 1] <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600; the extra ++i skips
                // the low half.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text_[i + 1] - 0xDC00);
                ++i;
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                // A surrogate without its partner has no valid UTF-8 form.
                cp = 0xFFFD;
            }
            if (cp < 0x80) {
                out.push_back(char(cp));
            } else if (cp < 0x800) {
                out.push_back(char(0xC0 | (cp >> 6)));
                out.push_back(char(0x80 | (cp & 0x3F)));
            } else if (cp < 0x10000) {
                out.push_back(char(0xE0 | (cp >> 12)));
                out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
                out.push_back(char(0x80 | (cp & 0x3F)));
            } else {
                out.push_back(char(0xF0 | (cp >> 18)));
                out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
                out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
                out.push_back(char(0x80 | (cp & 0x3F)));
            }
        }
        return out;
    }

    const std::u16string& text() const { return text_; }
    // Counts UTF-16 units, so U+1F600 counts as two.
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    bool operator==(const BStr&) const = default;

private:
    std::u16string text_;
};

}  // namespace lc::devstore
