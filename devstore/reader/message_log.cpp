// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/reader/message_log.h"

#include <cstdarg>
#include <cstdio>

namespace lc::devstore {

// Keeps messages in the order they arrive until the log is full; addf formats into a stack buffer
// and passes the text to add, so both obey the same limits.
void MessageLog::add(std::string_view message) {
    if (messages_.size() >= kMaxMessages) return;
    messages_.emplace_back(message.substr(0, kMaxLength));
}

void MessageLog::addf(const char* format, ...) {
    // The extra byte is for the terminator vsnprintf writes.
    char text[kMaxLength + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    add(text);
}

std::string_view MessageLog::at(std::size_t i) const {
    return i < messages_.size() ? std::string_view(messages_[i]) : std::string_view();
}

}  // namespace lc::devstore
