// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the buffers in memory were sized by the set-up of a parameter
// record, so that a pass or an evaluation on that record stays inside them.
#pragma once

#include "dsp/dsp_state.h"

namespace lc {

// True when every sample, spectrum and curve buffer is at least as long as
// the set-up in `pa` needs (one segment, a power-of-two length from 256). A
// record that does not match them (a damaged file, buffers of another length)
// is left alone rather than read or written past the end.
bool buffersFitSetUp(const DspState& st, const TParameterStruct& pa);

}  // namespace lc
