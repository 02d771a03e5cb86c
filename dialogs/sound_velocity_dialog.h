// The explanation dialog of the sound-velocity measurement (209): the
// procedure in numbered static texts and the labels of its pipe sketch. It
// reads and writes nothing.
#pragma once

#include <cstdint>
#include <span>

namespace lc {

inline constexpr int kDialogSoundVelocity = 209;

struct StaticText {
    int32_t id;        // control id, also the language relabelling key
    const char* text;  // the built-in label
};

// Texts 3211 to 3219 of the procedure, in reading order.
std::span<const StaticText> soundVelocitySteps();
// Labels 3220 to 3225 of the sketch.
std::span<const StaticText> soundVelocitySketchLabels();

// The point number in front of a procedure text ("1.", "2.1", ...); empty
// for the continuation of point 1 and for the closing note.
const char* soundVelocityStepNumber(int32_t id);

}  // namespace lc
