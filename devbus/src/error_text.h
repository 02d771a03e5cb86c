// SPDX-License-Identifier: GPL-3.0-or-later
// The library's one error text: the trace of the last exchange or the
// message of the last failure, at most 254 characters.
#pragma once

#include <cstddef>

namespace lc::bus {

class ErrorText {
public:
    static constexpr std::size_t kMaxLength = 254;

    void clear() {
        text_[0] = '\0';
        length_ = 0;
    }
    // Replaces the text; longer texts are cut at kMaxLength characters.
    void set(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends when the whole piece still fits; returns false otherwise.
    bool appendIfFits(const char* piece);
    const char* c_str() const { return text_; }
    std::size_t length() const { return length_; }

private:
    char text_[kMaxLength + 1] = {};
    std::size_t length_ = 0;
};

}  // namespace lc::bus
