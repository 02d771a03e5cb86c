// SPDX-License-Identifier: GPL-3.0-or-later
// Leak position from a delay over one to three pipe sections, the sound
// velocity from an artificial leak, and the three-point evaluation.
#pragma once

#include "records/records.h"

namespace lc {

// ergebnisberech ("Ergebnis berechnen"): recomputes the cumulative pipe values (paralv), then the positions at the
// peak and at the cursor for all four variants of kind pa.ucsteuer[steuer::kKind], the
// sound velocity of the sound-velocity workflow (pa.ucsteuer[steuer::kSoundVelocityMode] = 1) and the
// three-point values (pa.ucsteuer[steuer::kThreePointPhase] != steuer::kThreePointOff).
void ergebnisberech(TParameterStruct& pa, TErgebnisStruct& er);

// Travel times from the leak to both channels and its distances from both
// channels for one delay (t1 - t2) on the layout of `pa`.
struct LeakPosition {
    float ft1, ft2;  // s
    float fd1, fd2;  // m
};
LeakPosition leakposition(const TParameterStruct& pa, float fdelta);

// Whether a leak position (distance from channel 1) lies off the stretch of
// the record's sections, before channel 1 or beyond channel 2. With no
// stretch set up nothing counts as off it.
bool outsideStretch(const TParameterStruct& pa, float distanceFromChannel1);

}  // namespace lc
