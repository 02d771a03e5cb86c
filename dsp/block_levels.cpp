// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/block_levels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lc {
namespace {

// The median of `values` (reordered).
double medianOf(std::vector<double>& values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    double m = values[middle];
    // For an even count the other middle value is the largest one before middle, since nth_element
    // leaves nothing greater there: 1, 2, 4, 8 gives (4 + 2) / 2 = 3.
    if (values.size() % 2 == 0)
        m = (m + *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle))) / 2.0;
    return m;
}

// The median absolute deviation of a normal distribution is 0.6745 sigma.
constexpr double kMadToSigma = 1.4826;
constexpr double kSpreadDeviations = 4.0;

}  // namespace

LoudBlockLimit::LoudBlockLimit(std::span<const double> powers) {
    std::vector<double> logs;
    for (double p : powers)
        if (p > 0.0 && std::isfinite(p)) logs.push_back(std::log(p));
    // Returning here keeps the default limit of 1e300; medianOf needs at least one value.
    if (logs.empty()) return;
    const double centre = medianOf(logs);
    std::vector<double> deviations;
    deviations.reserve(logs.size());
    for (double l : logs) deviations.push_back(std::fabs(l - centre));
    const double spread = kMadToSigma * medianOf(deviations);
    median_ = std::exp(centre);
    // A spread of logarithms turns into a factor: 0.1 gives exp(0.4) = 1.49, so 2.0 holds; 0.25
    // gives exp(1) = 2.72.
    limit_ = median_ * std::max(kLoudBlockFactor, std::exp(kSpreadDeviations * spread));
}

}  // namespace lc
