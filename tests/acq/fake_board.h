// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted stand-in for the vendor library: records every call and fills
// each scan from a script, so the acquisition code can be checked call by call.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "acq/cb_api.h"

namespace lc::test {

struct ScanCall {
    int32_t lowChan, highChan, count, rate, range, options;
};
struct BitWrite {
    int32_t port, bit;
    uint16_t value;
    bool operator==(const BitWrite&) const = default;
};

struct FakeBoard {
    // Fills the values of one scan; the front of `scans` serves the next scan,
    // `fill` serves every scan once the script has run out.
    using Fill = std::function<void(uint16_t* values, int32_t count)>;
    std::deque<Fill> scans;
    Fill fill;
    // Scan call result from the rate asked for (0 = started).
    std::function<int32_t(int32_t rate)> scanResult = [](int32_t) { return 0; };
    int32_t busyPolls = 0;     // status polls that report the scan as running
    int32_t statusResult = 0;  // what the status call returns
    bool neverFinishes = false;

    std::vector<ScanCall> scanCalls;
    std::vector<BitWrite> bitWrites;
    std::vector<int32_t> configuredPorts;
    int polls = 0;
    int stops = 0;
    int pollsLeft = 0;

    static FakeBoard& instance();
    // Resets the fake and returns entry points bound to it.
    static CbEntryPoints install();
};

// A block whose two channels repeat the given sample patterns (offset code added).
FakeBoard::Fill repeatingPairs(std::vector<int32_t> yellow, std::vector<int32_t> green);

}  // namespace lc::test
