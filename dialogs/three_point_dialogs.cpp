// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/three_point_dialogs.h"

#include <cmath>
#include <cstdlib>

#include "records/steuer.h"
#include "view/format.h"

namespace lc {
namespace {

constexpr float kLengthMin = 1.0f, kLengthMax = 3000.0f;
constexpr float kVelocityMin = 150.0f, kVelocityMax = 2000.0f;

}  // namespace

float fieldNumber(const std::string& text) {
    const double v = std::strtod(text.c_str(), nullptr);
    // Out of the float range the clamp decides; not a number counts as none.
    if (std::isnan(v)) return 0.0f;
    // Converting a double beyond the float range is undefined, so it is capped first; "1e50"
    // becomes 3.0e38 and a length then ends at 3000.
    if (v > 3.0e38) return 3.0e38f;
    if (v < -3.0e38) return -3.0e38f;
    return float(v);
}

// Any other phase value leaves the record unchanged.
void chooseMovedChannel(TParameterStruct& paS, uint8_t phase) {
    if (phase == steuer::kThreePointMovedYellow || phase == steuer::kThreePointMovedGreen)
        paS.ucsteuer[steuer::kThreePointPhase] = phase;
}

std::string newLengthShown(const TParameterStruct& paS) { return zahltoasc(2, paS.flaenge3pkt[1]); }

// Element 2 holds element 1 minus element 0, and takeLength keeps the same rule from the other
// side. With 100 in element 0, "130" stores 130 and 30; a shorter new length gives a negative
// difference.
void takeNewLength(TParameterStruct& paS, const std::string& text) {
    const float length = minmax(kLengthMin, fieldNumber(text), kLengthMax);
    paS.flaenge3pkt[1] = length;
    paS.flaenge3pkt[2] = length - paS.flaenge3pkt[0];
}

std::string velocityShown() { return zahltoasc(0, kProposedVelocity); }

void takeVelocity(TParameterStruct& paS, const std::string& text) {
    // The three-point measurement runs on one section with the cross-correlation.
    paS.fvschall[0][0][steuer::kKindCross] = minmax(kVelocityMin, fieldNumber(text), kVelocityMax);
}

std::string lengthShown(const TParameterStruct& paS) { return zahltoasc(2, paS.flaenge3pkt[0]); }

// An empty text reads as 0 and is therefore stored as 1, the lower limit. The difference must be
// renewed here too, since either length can change alone.
void takeLength(TParameterStruct& paS, const std::string& text) {
    const float length = minmax(kLengthMin, fieldNumber(text), kLengthMax);
    paS.flaenge3pkt[0] = length;
    paS.flaenge3pkt[2] = paS.flaenge3pkt[1] - length;
    // The first length is also the stretch length of the single section, so both copies have to
    // change together.
    paS.flaenge[0][0][steuer::kKindCross] = length;
}

}  // namespace lc
