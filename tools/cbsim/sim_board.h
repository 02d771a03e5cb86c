// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated two-channel front end behind the vendor interface: a leak heard
// by both sensors with a delay (band-limited noise, as a pipe carries it),
// each channel amplified by the gains shifted in through the digital lines,
// and two squelch inputs.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "tools/cbsim/sim_settings.h"

namespace cbsim {

enum Error : int32_t {
    kNoErrors = 0,
    kBadBoard = 1,
    kBadArgument = 2,
    kBadRate = 3,
    kScanFailed = 4,
    kStatusFailed = 5,
};

class Board {
public:
    int32_t aInScan(int32_t lowChan, int32_t highChan, int32_t count, int32_t* rate, void* memHandle, int32_t options);
    int32_t getStatus(int16_t* status, int32_t* curCount, int32_t* curIndex);
    int32_t stopBackground();
    int32_t dConfigPort(int32_t port, int32_t direction);
    int32_t dBitOut(int32_t port, int32_t bit, uint16_t value);

private:
    double gain(int channel) const;
    void fillSignal(uint16_t* values, int32_t lowChan, int32_t channels, int32_t count, int32_t rate);
    void fillSquelch(uint16_t* values, int32_t lowChan, int32_t channels, int32_t count);
    void reseedIfChanged();

    Settings settings_;
    std::mt19937 random_;
    uint32_t seededWith_ = 0;
    bool seeded_ = false;

    bool scanning_ = false;
    int32_t pollsLeft_ = 0;
    int32_t scanCount_ = 0;

    std::map<int32_t, uint8_t> portBits_;      // last value of each digital output port
    uint32_t shift_ = 0;                       // serial gain word being clocked in
    int selected_ = 0;                         // channel whose gain is being written (1, 2; 0 none)
    uint16_t gainWord_[2] = {0x0404, 0x0404};  // stage 2 * 256 + stage 1 of each channel
};

// The one simulated board 0.
Board& board();

}  // namespace cbsim
