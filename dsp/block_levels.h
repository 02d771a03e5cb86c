// SPDX-License-Identifier: GPL-3.0-or-later
// Disturbed blocks of a recording, told by the recording's own levels: a
// block whose power lies far above the recording's usual block power (a
// passing lorry, a knock on the fitting) is left out of the run.
#pragma once

#include <span>

namespace lc {

// Above this multiple of the median block power a block is loud, however
// steady the recording; a recording whose levels vary more gets a higher
// limit (LoudBlockLimit).
inline constexpr double kLoudBlockFactor = 2.0;

class LoudBlockLimit {
public:
    LoudBlockLimit() = default;
    // From the block powers of one channel: the median power times the
    // larger of kLoudBlockFactor and the recording's own spread (four robust
    // standard deviations of the logarithmic powers). Silent blocks (power
    // zero) take no part; with no block left nothing is loud.
    explicit LoudBlockLimit(std::span<const double> powers);

    bool loud(double power) const { return power > limit_; }
    double limit() const { return limit_; }
    double median() const { return median_; }

private:
    double limit_ = 1.0e300;
    double median_ = 0.0;
};

}  // namespace lc
