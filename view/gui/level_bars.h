// SPDX-License-Identifier: GPL-3.0-or-later
// The two vertical level bars of the channels (60 dB from top to bottom, with
// the limit marks of the disturbance suppression) and the run-progress bar.
#pragma once

#include "records/records.h"

namespace lc {
namespace gui {
class DeviceContext;
}

// Level bar of one channel for the power `fleist`; with ucgrenz 1 also the
// marks of the upper (fghoch) and lower (fgtief) threshold.
void pegel(gui::DeviceContext& dc, TPegelStruct pS, float fleist, float fghoch, float fgtief);

// Progress bar: fnormadd of fnormfak passes done.
void pegelmess(gui::DeviceContext& dc, TPegelStruct pS);

// Top of the bar for a power, limited to the bar's rectangle.
int pegelhoehe(const TPegelStruct& pS, float fleist);

}  // namespace lc
