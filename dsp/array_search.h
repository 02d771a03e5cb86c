// SPDX-License-Identifier: GPL-3.0-or-later
// Extremum search over a range of an int32 or float array; among equal
// extrema the first one wins.
#pragma once

#include <cstdint>

namespace lc {

// Largest value of ifunction (ucintfloat = 0) or ffunction (ucintfloat = 1)
// over [ianfang, iende), returned as float; imaxadr receives its index
// relative to ianfang. When iende <= ianfang the value at ianfang and index 0
// are returned.
float fmaxarray(uint8_t ucintfloat, int32_t ianfang, int32_t iende, int32_t& imaxadr, const int32_t* ifunction,
                const float* ffunction);

// The same for the smallest value.
float fminarray(uint8_t ucintfloat, int32_t ianfang, int32_t iende, int32_t& iminadr, const int32_t* ifunction,
                const float* ffunction);

}  // namespace lc
