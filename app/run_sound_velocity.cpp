// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run_sound_velocity.h"

#include <algorithm>

#include "records/text_ids.h"
#include "dsp/leak_position.h"
#include "view/format.h"
#include "view/texts.h"

namespace lc {
namespace {

// Picks one of two messages by the computed velocity, and only a Yes to the question changes the
// program state.
constexpr int32_t kCaptionEntry = 195;  // the language entries of the three texts
constexpr int32_t kAdoptEntry = 206;
constexpr int32_t kOutOfRangeEntry = 215;

std::string languageText(const ProgramState& st, int32_t wident, int32_t ident) {
    return sprachtext(st.tb, st.parameterStruct.ucsteuer[steuer::kLanguage], wident, ident, 1024);
}

}  // namespace

void offerSoundVelocity(ProgramState& st, const std::function<bool(const RunMessage&)>& message) {
    TParameterStruct& ps = st.parameterStruct;
    // The computed velocity is indexed by kind and variant, but the adopted one is stored by kind
    // alone.
    const int k = steuer::kindIndex(ps.ucsteuer);
    const int v = steuer::variantIndex(ps.ucsteuer);
    const float vb = st.ergebnisStruct.fvschallberech[k][v];

    RunMessage m;
    m.captionId = text::kCaptionSoundVelocity;
    m.caption = languageText(st, text::kCaptionSoundVelocity, kCaptionEntry);
    // Both bounds are exclusive, so exactly 150 or 2000 gets the out-of-range message, as does
    // NaN, which fails both comparisons.
    if (vb > kMinPlausibleVelocity && vb < kMaxPlausibleVelocity) {
        m.text = languageText(st, text::kSoundVelocityAdoptWithValue, kAdoptEntry) + zahltoasc(0, vb);
        m.askYesNo = true;
        // Calling an empty std::function would throw, so it is tested first.
        if (message && message(m)) {
            // Must precede ergebnisberech, which gets its input through ps.
            ps.fvschall[0][0][k] = vb;
            ergebnisberech(ps, st.ergebnisStruct);
        }
        return;
    }
    // askYesNo is still false here, so the box only confirms and its answer is ignored.
    m.text = languageText(st, text::kSoundVelocityOutOfRange, kOutOfRangeEntry);
    if (message) message(m);
}

}  // namespace lc
