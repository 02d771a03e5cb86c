// SPDX-License-Identifier: GPL-3.0-or-later
// The jackknife's inner loop: for four groups of passes at once, the slope
// and the curvature of the curve at a delay from each group's cross
// spectrum over the band's bins,
//   slope[k]     = sum_i sf[i] (re_k[b_i] ns[i] + im_k[b_i] co[i]),
//   curvature[k] = sum_i cf[i] (re_k[b_i] co[i] + im_k[b_i] si[i]),
// each sum taken over the bins in order in double precision. The AVX2 path
// keeps one group per lane with the same products and additions, so both
// paths give the same sums to the bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lc {

struct GroupSumsInput {
    const float* re[4];
    const float* im[4];
    const uint32_t* bin;
    std::size_t bins;
    const double* co;  // cosines of the bins' turns
    const double* si;  // their sines, turned to the sign found
    const double* ns;  // the negated sines for the slope
    const double* sf;  // slope factors
    const double* cf;  // curvature factors
};

void groupSums(const GroupSumsInput& in, double slope[4], double curvature[4]);
// The plain loop, the reference of the vector path.
void groupSumsScalar(const GroupSumsInput& in, double slope[4], double curvature[4]);

}  // namespace lc
