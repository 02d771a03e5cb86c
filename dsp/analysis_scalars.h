// SPDX-License-Identifier: GPL-3.0-or-later
// The scalars of the evaluation: averaging, the manual frequency, the peak
// list and the ratings of the frequency analysis. Part of the program state.
#pragma once

#include <cstdint>

#include "records/steuer.h"

namespace lc {

struct AnalysisScalars {
    float fmitkor = 0.98f;                                                // weight of the exponential spectrum average
    float freqmanuell = 0;                                                // manually set sampling frequency
    float fbewertkkf[bewert::kCount]{}, fbewertkkfopt[bewert::kCount]{};  // ratings, elements bewert::k...
    float fmawe[201]{};                                                   // peak list: count, then values
    int32_t iadrmawe[201]{};                                              // peak list: count, then indices
    float fmittmax = 0, fsigmamax = 0;
    float fergebnis[30][3][2][2]{};
};

}  // namespace lc
