// SPDX-License-Identifier: GPL-3.0-or-later
// The library's message log: up to 26 messages of at most 199 characters,
// filled by the reader and the port selection and emptied whenever the log is
// written (or a new operation starts).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lc::devstore {

class MessageLog {
public:
    static constexpr std::size_t kMaxMessages = 26;
    static constexpr std::size_t kMaxLength = 199;

    // A message beyond the 26th is dropped; a longer one is cut.
    void add(std::string_view message);
    // printf-style; the result is cut to 199 characters.
    void addf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void clear() { messages_.clear(); }

    const std::vector<std::string>& messages() const { return messages_; }
    // The message in slot i, or an empty text.
    std::string_view at(std::size_t i) const;

private:
    std::vector<std::string> messages_;
};

}  // namespace lc::devstore
