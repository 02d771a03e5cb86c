// SPDX-License-Identifier: GPL-3.0-or-later
// The user texts as the drawing and window code asks for them: by built-in
// text id, looked up through sprachtext with the language flag and the
// language-file entry that stands for the id.
#pragma once

#include <cstdint>
#include <string>

#include "view/texts.h"

namespace lc::gui {

struct TextSource {
    const LanguageTexts* tb = nullptr;  // loaded language entries; none: built-in texts
    uint8_t ucqu = 0;                   // ucsteuer[steuer::kLanguage]

    // The text of `wident`, at most size - 1 bytes.
    std::string text(int32_t wident, int32_t size = 250) const;
    // The same without line feeds, for a single line or a caption.
    std::string line(int32_t wident, int32_t size = 250) const;
};

}  // namespace lc::gui

namespace lc {
struct MeasurementState;
}

namespace lc::gui {

// The texts as the program state selects them: its loaded language entries
// and the language flag ucsteuer[steuer::kLanguage] of parameterStruct.
TextSource textsOf(const MeasurementState& st);

}  // namespace lc::gui
