// SPDX-License-Identifier: GPL-3.0-or-later
// The German texts built into the program, keyed by text id. Every message,
// caption, label and unit the program shows or prints is one of them unless a
// language file replaces it (see view/texts.h).
#pragma once

#include <cstdint>
#include <span>

namespace lc {

struct BuiltinText {
    int32_t id;
    const char* text;  // UTF-8, '\n' for a line break
};

// The instrument's built-in texts in ascending id order (without the ones the
// program added, text::kImportFolder and after).
std::span<const BuiltinText> builtinTexts();

// The built-in text of `wident`, or nullptr when that id has none.
const char* builtinText(int32_t wident);

}  // namespace lc
