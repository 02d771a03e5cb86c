#include "app/run_sound_velocity.h"

#include <algorithm>

#include "dsp/leak_position.h"
#include "view/format.h"
#include "view/texts.h"

namespace lc {
namespace {

constexpr int32_t kCaptionSoundVelocity = 1157, kCaptionEntry = 195;
constexpr int32_t kTextAdoptVelocity = 1168, kAdoptEntry = 206;
constexpr int32_t kTextVelocityOutOfRange = 1177, kOutOfRangeEntry = 215;

std::string languageText(const ProgramState& st, int32_t wident, int32_t ident) {
    return sprachtext(st.tb, st.parameterStruct.ucsteuer[steuer::kLanguage], wident, ident, 1024);
}

}  // namespace

void offerSoundVelocity(ProgramState& st, const std::function<bool(const RunMessage&)>& message) {
    TParameterStruct& ps = st.parameterStruct;
    const int k = steuer::kindIndex(ps.ucsteuer);
    const int v = steuer::variantIndex(ps.ucsteuer);
    const float vb = st.ergebnisStruct.fvschallberech[k][v];

    RunMessage m;
    m.captionId = kCaptionSoundVelocity;
    m.caption = languageText(st, kCaptionSoundVelocity, kCaptionEntry);
    if (vb > kMinPlausibleVelocity && vb < kMaxPlausibleVelocity) {
        m.text = languageText(st, kTextAdoptVelocity, kAdoptEntry) + zahltoasc(0, vb);
        m.askYesNo = true;
        if (message && message(m)) {
            ps.fvschall[0][0][k] = vb;
            ergebnisberech(ps, st.ergebnisStruct);
        }
        return;
    }
    m.text = languageText(st, kTextVelocityOutOfRange, kOutOfRangeEntry);
    if (message) message(m);
}

}  // namespace lc
