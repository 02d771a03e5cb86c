// SPDX-License-Identifier: GPL-3.0-or-later
// Leak noise as a buried pipe carries it to the sensors: white noise through
// a low-pass well below the rates the program keeps, so that a delay that is
// no whole number of kept samples still correlates at its nearest lag.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace cbsim {

// `count` samples at `rate` Hz of unit-rms noise with no content above about
// `band` Hz (a band at or above half the rate leaves the noise white).
std::vector<double> pipeNoise(std::mt19937& random, std::size_t count, double rate, double band);

}  // namespace cbsim
