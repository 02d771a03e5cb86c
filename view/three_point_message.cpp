// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/three_point_message.h"

#include "records/text_ids.h"
#include "view/format.h"

namespace lc {

// The body is built from texts of at most 299 bytes each. A phase other than
// kThreePointMovedYellow names channel 2, so the caller must have checked the phase, as
// message3pktmes does.
ThreePointMessage message3pkttext(const ProgramTexts& st, const TParameterStruct& pa, const TErgebnisStruct& er) {
    auto text = [&](int32_t id) { return textOf(st, pa, id, 300); };

    ThreePointMessage m;
    m.captionId = text::kCaptionThreePoint;
    const uint8_t outcome = pa.ucsteuer[steuer::kThreePointOutcome];
    std::string& body = m.body;
    body = text(text::kThreePointMovedChannel) +
           (pa.ucsteuer[steuer::kThreePointPhase] == steuer::kThreePointMovedYellow ? "  1" : "  2") + "\n\n";
    // Outcomes 1 to 4 offer the computed velocity; any other value, 0 included, gives the
    // out-of-range text without a question.
    if (outcome >= 1 && outcome <= 4) {
        body += text(text::kThreePointComputedVelocity) + "\n\n" + std::string(10, ' ') +
                zahltoasc(0, er.fvschall3pkt) + " " + text(text::kUnitVelocity) + "\n\n" +
                text(text::kThreePointCorrectedDistances) + "\n\n";
        body += text(text::kChannel1) + ":" + "   " + zahltoasc(2, er.fd1n) + " " + text(text::kUnitMetres) +
                std::string(8, ' ');
        body += text(text::kChannel2) + ":" + "   " + zahltoasc(2, er.fd2n) + " " + text(text::kUnitMetres) + " " +
                "\n\n";
        body += text(text::kSoundVelocityAdopt);
        m.askYesNo = true;
    } else {
        body += text(text::kSoundVelocityOutOfRange);
        m.askYesNo = false;
    }
    return m;
}

void message3pktmes(const MessageShow& show, const ProgramTexts& st, TParameterStruct& pa, const TErgebnisStruct& er) {
    if (pa.ucsteuer[steuer::kThreePointPhase] != steuer::kThreePointMovedYellow &&
        pa.ucsteuer[steuer::kThreePointPhase] != steuer::kThreePointMovedGreen)
        return;
    const ThreePointMessage m = message3pkttext(st, pa, er);
    // An empty `show` counts as No, so nothing is adopted without an answer.
    const bool yes = show ? show(m) : false;
    // Both conditions are needed: a box that only confirms may also return true, and the velocity
    // must then stay as it was.
    if (m.askYesNo && yes) pa.fvschall[0][0][0] = er.fvschall3pkt;
}

}  // namespace lc
