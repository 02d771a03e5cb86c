// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/disturbance.h"

#include <cmath>

namespace lc {
namespace {

// Power referred to the amplifier input, never below the silent level. A
// power without a defined value (a zero gain) counts as silent, so that no
// threshold becomes infinite.
float inputPower(float power, float gain) {
    const float p = power / (gain * gain);
    return p >= kSilentPower && std::isfinite(p) ? p : kSilentPower;
}

// A falling power drags the lower threshold down and the upper one with it.
void followFallingPower(float power, float& tief, float& hoch) {
    if (power < tief) {
        tief = power;
        hoch = 4.0f * power;
    }
}

// Raises both thresholds of a channel by 5 % to 20 %, the more the further the
// power lies above the upper one and the longer the stretch. The step is at
// least 5 % of a threshold no lower than the silent power, so a lasting
// disturbance is always overtaken and the acquisition goes on.
void raiseThresholds(float power, float fgeslaufzeit, float& hoch, float& tief) {
    if (!(hoch >= kSilentPower)) hoch = kSilentPower;
    float f = 0.05f * ((power - hoch) / hoch) * fgeslaufzeit;
    if (!(f >= 0.05f)) f = 0.05f;
    if (f > 0.2f) f = 0.2f;
    hoch *= 1.0f + f;
    tief *= 1.0f + f;
}

}  // namespace

int stoerunterdrueckung(ProgramState& st, TParameterStruct& p) {
    const float p1 = inputPower(st.fleistung1, p.fverstgelb);
    const float p2 = inputPower(st.fleistung2, p.fverstgruen);
    p.fleistgelbvor = p1;
    p.fleistgruenvor = p2;
    p.fleistgelbnach = p1 * p.fverstgelb * p.fverstgelb;
    p.fleistgruennach = p2 * p.fverstgruen * p.fverstgruen;

    switch (p.ucsteuer[steuer::kSuppression]) {
        case 0:  // manual
            if (p1 >= st.fgelbhoch || p2 >= st.fgruenhoch) return kDisturbedManual;
            followFallingPower(p1, st.fgelbtief, st.fgelbhoch);
            followFallingPower(p2, st.fgruentief, st.fgruenhoch);
            return kBlockAccepted;
        case 1: {  // automatic
            if (p1 <= kSilentPower && p2 <= kSilentPower) {
                st.fgelbtief = p1;
                st.fgelbhoch = 4.0f * p1;
                st.fgruentief = p2;
                st.fgruenhoch = 4.0f * p2;
                return kBlockAccepted;
            }
            if (p1 < st.fgelbhoch && p2 < st.fgruenhoch) {
                followFallingPower(p1, st.fgelbtief, st.fgelbhoch);
                followFallingPower(p2, st.fgruentief, st.fgruenhoch);
                return kBlockAccepted;
            }
            int result = kBlockAccepted;
            if (p1 > st.fgelbhoch) {
                raiseThresholds(p1, p.fgeslaufzeit, st.fgelbhoch, st.fgelbtief);
                result += kDisturbedYellow;
            }
            if (p2 > st.fgruenhoch) {
                raiseThresholds(p2, p.fgeslaufzeit, st.fgruenhoch, st.fgruentief);
                result += kDisturbedGreen;
            }
            return result;
        }
        default:  // off
            return kBlockAccepted;
    }
}

void setDisturbanceThresholds(RunScalars& run, const TParameterStruct& p) {
    // A power below the silent level (a record that never measured one) would
    // give a threshold of 0 that every block exceeds: a pause without end.
    const float yellow = inputPower(p.fleistgelbvor, 1.0f), green = inputPower(p.fleistgruenvor, 1.0f);
    run.fgelbhoch = 2.0f * yellow;
    run.fgelbtief = 0.5f * yellow;
    run.fgruenhoch = 2.0f * green;
    run.fgruentief = 0.5f * green;
}

}  // namespace lc
