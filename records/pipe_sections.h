// SPDX-License-Identifier: GPL-3.0-or-later
// The cumulative values of the pipe sections in use, which the set-up and the
// leak position both need. Kept apart from the set-up's header so that the
// signal processing does not carry the whole program state with it; it is
// defined with the set-up (acq/measurement_setup.cpp).
#pragma once

#include "records/records.h"

namespace lc {

// Transit times and cumulative lengths of the sections in use, and the
// transit time of the whole stretch (doubled for an auto-correlation).
void paralv(TParameterStruct& pa);

}  // namespace lc
