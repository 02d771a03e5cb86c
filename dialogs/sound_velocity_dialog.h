// SPDX-License-Identifier: GPL-3.0-or-later
// The explanation dialog of the sound-velocity measurement (209): the
// procedure in numbered static texts and the labels of its pipe sketch. It
// reads and writes nothing.
#pragma once

#include <cstdint>
#include <span>

namespace lc {

inline constexpr int kDialogSoundVelocity = 209;

// Control ids of the dialog, also the keys a language file relabels them by.
namespace sound_velocity_ids {
enum Control : int {
    kStep1 = 3211,  // the measurement with a source of known position
    kStep1Condition = 3212,
    kStep2 = 3213,  // the position Lk of the source, with its three rules
    kStep2Left = 3214,
    kStep2Right = 3215,
    kStep2Inside = 3216,
    kStep3 = 3217,
    kStep4 = 3218,
    kClosingNote = 3219,
    kSketchChannel1 = 3220,
    kSketchChannel2 = 3221,
    kSketchLkZero = 3222,
    kSketchLkL1 = 3223,
    kSketchLk = 3224,
    kSketchL1 = 3225,
};
}  // namespace sound_velocity_ids

struct StaticText {
    int32_t id;        // control id, also the language relabelling key
    const char* text;  // the built-in label
};

// The texts of the procedure, kStep1 to kClosingNote, in reading order.
std::span<const StaticText> soundVelocitySteps();
// The labels of the sketch, kSketchChannel1 to kSketchL1.
std::span<const StaticText> soundVelocitySketchLabels();

// The point number in front of a procedure text ("1.", "2.1", ...); empty
// for the continuation of point 1 and for the closing note.
const char* soundVelocityStepNumber(int32_t id);

}  // namespace lc
