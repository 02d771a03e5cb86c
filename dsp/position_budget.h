// SPDX-License-Identifier: GPL-3.0-or-later
// The uncertainty of a leak position as a budget: what the delay's scatter,
// the sections' sound velocities and their lengths each contribute, and the
// total a crew digs on. Every term is one standard deviation in metres along
// the pipe from channel 1; the terms are independent, so the total is their
// root sum of squares.
#pragma once

#include <array>
#include <optional>

#include "records/records.h"

namespace lc {

struct Fluid;

// A section's length is known to 0.5 % unless the user says otherwise.
inline constexpr double kDefaultLengthUncertainty = 0.005;
// A velocity typed by hand, or taken from the user's own row of the velocity
// table, has no spread of its own to go by.
inline constexpr double kTypedVelocityUncertainty = 0.05;

struct LengthUncertainty {
    double relative = kDefaultLengthUncertainty;  // a fraction of each section's length
    std::optional<double> metres;                 // when set, the same metres for every section
};

struct PositionBudgetInputs {
    // One standard deviation of each section's velocity, as a fraction of it.
    std::array<double, 3> velocityRelative{};
    LengthUncertainty length;
};

struct PositionBudget {
    double delay_m = 0;
    double velocity_m = 0;
    double length_m = 0;
    double total_m = 0;
    enum class Term { Delay, Velocity, Length };
    Term largest() const;
    double term(Term t) const;
};

// The budget of the position at `delaySeconds` on the pipe of `pa` (the
// sections in use of the kind shown), with `delayTermM` the delay's share
// already in metres. Each velocity and length is moved by its uncertainty
// alone, one section at a time, and the position's larger one-sided change
// taken, so the sections' shares add in squares.
PositionBudget positionBudget(const TParameterStruct& pa, float delaySeconds, double delayTermM,
                              const PositionBudgetInputs& inputs);

// The velocity uncertainty of each section of `pa` from its material in the
// velocity table (the material's modulus spread) when it has one there,
// else kTypedVelocityUncertainty.
std::array<double, 3> recordVelocityUncertainties(const TParameterStruct& pa, const Fluid& fluid);

}  // namespace lc
