// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/position_budget.h"

#include <algorithm>
#include <cmath>

#include "dsp/leak_position.h"
#include "dsp/pipe_velocity.h"
#include "records/pipe_sections.h"
#include "records/steuer.h"

namespace lc {
namespace {

// The larger change of the position from channel 1 when `change` moves one
// value of a copy of `pa` up and down by its uncertainty.
template <typename Change>
double positionShift(const TParameterStruct& pa, float delaySeconds, float at, Change change) {
    double shift = 0;
    for (double sign : {1.0, -1.0}) {
        // A fresh copy for each direction, so the downward step does not start from the upward
        // one.
        TParameterStruct moved = pa;
        change(moved, sign);
        // paralv runs after the change, just as it ran on the base record, so that both positions
        // are reached the same way.
        paralv(moved);
        const double d = std::fabs(double(leakposition(moved, delaySeconds).fd1) - double(at));
        // A position that is not finite counts as no shift and so cannot spoil the sums of
        // squares.
        shift = std::max(shift, std::isfinite(d) ? d : 0.0);
    }
    return shift;
}

}  // namespace

PositionBudget::Term PositionBudget::largest() const {
    Term best = Term::Delay;
    // The strict comparison keeps the earlier term on a tie, in the order delay, velocity, length.
    for (Term t : {Term::Velocity, Term::Length})
        if (term(t) > term(best)) best = t;
    return best;
}

double PositionBudget::term(Term t) const {
    switch (t) {
        case Term::Delay: return delay_m;
        case Term::Velocity: return velocity_m;
        case Term::Length: return length_m;
    }
    return 0;
}

PositionBudget positionBudget(const TParameterStruct& pa, float delaySeconds, double delayTermM,
                              const PositionBudgetInputs& inputs) {
    PositionBudget b;
    b.delay_m = delayTermM;
    // n is the index of the last section in use, so the loops run to n inclusive. It also picks
    // the middle index of the section arrays, and must not exceed 2 because velocityRelative has
    // three entries.
    const int n = steuer::sectionIndex(pa.ucsteuer), k = steuer::kindIndex(pa.ucsteuer);
    TParameterStruct base = pa;
    paralv(base);
    const float at = leakposition(base, delaySeconds).fd1;
    double velocitySquares = 0, lengthSquares = 0;
    for (int s = 0; s <= n; ++s) {
        const double dv = positionShift(base, delaySeconds, at, [&](TParameterStruct& m, double sign) {
            // A velocity of 1200 with an uncertainty of 0.05 is tried at 1260 and 1140.
            m.fvschall[s][n][k] = float(m.fvschall[s][n][k] * (1.0 + sign * inputs.velocityRelative[size_t(s)]));
        });
        const double length = base.flaenge[s][n][k];
        // Set metres win over the fraction, even when they are 0. Otherwise a length of 100 at
        // 0.005 moves by 0.5.
        const double lengthStep = inputs.length.metres ? *inputs.length.metres : inputs.length.relative * length;
        const double dl = positionShift(base, delaySeconds, at, [&](TParameterStruct& m, double sign) {
            m.flaenge[s][n][k] = float(length + sign * lengthStep);
        });
        velocitySquares += dv * dv;
        lengthSquares += dl * dl;
    }
    b.velocity_m = std::sqrt(velocitySquares);
    b.length_m = std::sqrt(lengthSquares);
    // Terms of 3, 4 and 12 m give a total of 13 m.
    b.total_m = std::sqrt(delayTermM * delayTermM + velocitySquares + lengthSquares);
    return b;
}

std::array<double, 3> recordVelocityUncertainties(const TParameterStruct& pa, const Fluid& fluid) {
    std::array<double, 3> out;
    // Sections beyond those in use keep this default, as does a section whose table row has no
    // material.
    out.fill(kTypedVelocityUncertainty);
    const int n = steuer::sectionIndex(pa.ucsteuer), k = steuer::kindIndex(pa.ucsteuer);
    for (int s = 0; s <= n; ++s)
        out[size_t(s)] = tableVelocityUncertainty(pa.crohrmat[s][n][k], pa.fvschall[s][n][k], fluid)
                             .value_or(kTypedVelocityUncertainty);
    return out;
}

}  // namespace lc
