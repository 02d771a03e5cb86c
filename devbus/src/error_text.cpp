// SPDX-License-Identifier: GPL-3.0-or-later
#include "devbus/src/error_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lc::bus {

// Fills and extends the fixed text buffer, keeping length_ in step with its terminator, because
// appendIfFits writes at that offset.
void ErrorText::set(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text_, sizeof text_, format, args);
    va_end(args);
    if (n < 0) {
        clear();
        return;
    }
    // Measured anew because n counts the uncut text and can exceed 254.
    length_ = std::strlen(text_);
}

bool ErrorText::appendIfFits(const char* piece) {
    std::size_t n = std::strlen(piece);
    if (length_ + n > kMaxLength) return false;
    std::memcpy(text_ + length_, piece, n + 1);
    length_ += n;
    return true;
}

}  // namespace lc::bus
