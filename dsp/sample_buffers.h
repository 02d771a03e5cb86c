// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks of samples one pass works on and their measures: part of the
// program state, sized only by the measurement set-up.
#pragma once

#include <cstdint>
#include <vector>

namespace lc {

struct SampleBuffers {
    std::vector<int32_t> ikanal1, ikanal2, ikanal3, ikanal4;  // max(E, W)
    std::vector<int32_t> ikurve;
    float fmittelwert1 = 0, fmittelwert2 = 0;  // block means of channel 1 and 2
    float fleistung1 = 0, fleistung2 = 0;      // block powers of channel 1 and 2
};

}  // namespace lc
