// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run_sound_velocity.h"

#include <algorithm>

#include "records/text_ids.h"
#include "dsp/leak_position.h"
#include "view/format.h"
#include "view/texts.h"

namespace lc {
namespace {

std::string languageText(const ProgramState& st, int32_t id) { return textOf(st, st.parameterStruct, id, 1024); }

}  // namespace

void offerSoundVelocity(ProgramState& st, const std::function<bool(const RunMessage&)>& message) {
    TParameterStruct& ps = st.parameterStruct;
    const int k = steuer::kindIndex(ps.ucsteuer);
    const int v = steuer::variantIndex(ps.ucsteuer);
    // Taken by value, because ergebnisberech below works on the same result record.
    const float vb = st.ergebnisStruct.fvschallberech[k][v];

    RunMessage m;
    m.captionId = text::kCaptionSoundVelocity;
    m.caption = languageText(st, text::kCaptionSoundVelocity);
    // Both limits are excluded: exactly 150 or 2000 gets the out-of-range message, and so does a
    // NaN, for which both comparisons are false.
    if (vb > kMinPlausibleVelocity && vb < kMaxPlausibleVelocity) {
        m.text = languageText(st, text::kSoundVelocityAdoptWithValue) + zahltoasc(0, vb);
        m.askYesNo = true;
        // The empty function is tested first, since calling one throws.
        if (message && message(m)) {
            // First section of the layout with one section, for the current kind; the result is
            // then recomputed with the new velocity.
            ps.fvschall[0][0][k] = vb;
            ergebnisberech(ps, st.ergebnisStruct);
        }
        return;
    }
    m.text = languageText(st, text::kSoundVelocityOutOfRange);
    if (message) message(m);
}

}  // namespace lc
