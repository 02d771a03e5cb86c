// SPDX-License-Identifier: GPL-3.0-or-later
// Which language-file entry stands for which text: for the built-in texts, for
// the frame caption and the main menu, and for the captions and control labels
// of the dialogs. The GUI applies the menu and dialog tables; the lookup of a
// built-in text through its entry is sprachtext (view/texts.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "view/texts.h"

namespace lc {

struct TextEntry {
    int32_t entry;
    int32_t wident;  // built-in text id
};

// Every entry that replaces a built-in text, in entry order.
std::span<const TextEntry> textEntries();
// The entry that stands for text id `wident`, or 0 when none does.
int32_t spracheintrag(int32_t wident);

// The frame caption is entry 152 with its line feeds removed.
inline constexpr int32_t kFrameCaptionEntry = 152;
std::string frameCaption(const LanguageTexts& tb);

// Entry 328 names the language of a file ("de", "en", ...) for the texts Qt
// itself shows (standard buttons, file and print dialogs).
inline constexpr int32_t kLanguageCodeEntry = 328;
// Whether Qt's own texts are to be German: with the built-in texts (language
// flag 0) or a language file whose code is "de".
bool germanTexts(uint8_t ucsteuer45, const LanguageTexts& tb);

// One relabelled item of the main menu: a pop-up by its position on the
// menu bar, or a command by its id. The menu takes every entry unchanged,
// also an empty one.
struct MenuLabel {
    enum Kind { kPopup, kCommand };
    Kind kind;
    int32_t key;  // bar position or command id
    int32_t entry;
};
std::span<const MenuLabel> menuLabels();

struct ControlLabel {
    int32_t control;
    int32_t entry;
    bool removeLineFeeds = false;
};

// Caption and control labels of one dialog. A dialog takes its caption with
// the line feeds removed and each label as it is, skipping empty entries.
struct DialogLabels {
    int32_t dialog;
    int32_t captionEntry;
    std::span<const ControlLabel> controls;
};
std::span<const DialogLabels> dialogLabelTables();
// The table of dialog `dialog` (200 to 209), or nullptr.
const DialogLabels* dialogLabels(int32_t dialog);

// The text a dialog puts on a caption or control from `entry`, or nothing
// when the entry is empty (the built-in label then stays).
std::optional<std::string> dialogText(const LanguageTexts& tb, int32_t entry, bool removeLineFeeds);

}  // namespace lc
