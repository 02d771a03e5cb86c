// SPDX-License-Identifier: GPL-3.0-or-later
// The scalars of a measuring run: the state of the run buttons, the pass
// counters, the disturbance counts and level thresholds. Part of the program
// state.
#pragma once

#include <cstdint>

namespace lc {

struct RunScalars {
    bool bshowstart = true, bshowstop = false, bshowfort = false;
    bool bshowassistart = true, bshowassiend = false;
    int32_t ilauf = 0;
    int32_t ilaufleck = 0;
    int32_t istoerfort = 0;
    int32_t istoer1 = 0, istoer2 = 0;
    float fgelbhoch = 0, fgelbtief = 0, fgruenhoch = 0, fgruentief = 0;
    uint32_t uwx = 0, uwy = 0;
};

}  // namespace lc
