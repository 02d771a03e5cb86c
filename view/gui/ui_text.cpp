// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/ui_text.h"

#include "acq/measurement_state.h"

namespace lc::gui {

// Fetches user texts for the drawing code, using an empty table and language flag 0 when tb is
// null.
std::string TextSource::text(int32_t wident, int32_t size) const {
    static const LanguageTexts kNone;
    return textOf(tb ? *tb : kNone, tb ? ucqu : 0, wident, size);
}

std::string TextSource::line(int32_t wident, int32_t size) const {
    std::string s = text(wident, size);
    sprachezeloe(s);
    return s;
}

// The result points into st, which must outlive it.
TextSource textsOf(const MeasurementState& st) {
    return TextSource{&st.tb, st.parameterStruct.ucsteuer[steuer::kLanguage]};
}

}  // namespace lc::gui
