// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario the simulated board plays, read from cbsim.ini beside cb.cfg.
//
//   [Scenario]
//   Delay=0.01     seconds channel 2 hears the leak after channel 1 (negative: before)
//   Leak1=0.05     rms of the leak noise at each channel, in A/D units per unit of
//   Leak2=0.05       gain (so 0.05 at a gain of 10000 gives an rms of 500)
//   Band=1000      Hz: the leak noise has no content above about this (the pipe
//                    damps the high frequencies); 0 leaves it white
//   Noise1=0.01    rms of each channel's own noise, same units
//   Noise2=0.01
//   Squelch1=100   raw level (0..4095) of each radio link's squelch input
//   Squelch2=100
//   Seed=1         random source of the noise
//   [Faults]
//   FailScan=0     1: every scan call fails
//   MaxRate=0      scans asking for more values per second and channel fail (0: no limit)
//   StatusError=0  1: the status call fails
//   Hang=0         1: a background scan never ends
//   BusyPolls=2    status polls that still report a background scan as running
#pragma once

#include <cstdint>
#include <filesystem>

namespace cbsim {

struct Settings {
    double delay = 0.01;
    double leak[2] = {0.05, 0.05};
    double band = 1000.0;
    double noise[2] = {0.01, 0.01};
    int32_t squelchLevel[2] = {100, 100};
    uint32_t seed = 1;
    bool failScan = false;
    int32_t maxRate = 0;
    bool statusError = false;
    bool hang = false;
    int32_t busyPolls = 2;
};

// cbsim.ini in the folder of the cb.cfg the program finds from `programFolder`;
// the defaults above when there is none.
Settings readSettings(const std::filesystem::path& programFolder);

}  // namespace cbsim
