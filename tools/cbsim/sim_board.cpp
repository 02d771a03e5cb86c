// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cbsim/sim_board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tools/cbsim/pipe_noise.h"

namespace cbsim {
namespace {

// Plays a data acquisition board in memory. A scan rereads the settings and fills the caller's
// buffer at once, with leak noise or squelch levels; getStatus then merely counts down polls to
// look like a running scan. dBitOut clocks in a gain word for each channel, which scales the
// signal of later scans. The single Board keeps the random generator, gain words and port bits
// from call to call.
constexpr int32_t kBackground = 0x0001;
constexpr int32_t kZeroCode = 2048;
constexpr int32_t kFullScale = 4095;
constexpr double kStageGainFactor = 40.6324;
constexpr int kSelectYellowBit = 0, kSelectGreenBit = 1, kDataBit = 2, kClockBit = 3;

uint16_t code(double counts, int channel) {
    // Zero input is code 2048. 3000 counts would be 5048 and are clamped to 4095, which also keeps
    // the value out of the channel bits; on channel 1 the result is 0x1FFF.
    const long value = std::clamp<long>(std::lround(counts) + kZeroCode, 0, kFullScale);
    // The upper four bits carry the channel number, as on the real boards.
    return uint16_t(value | ((channel & 0xF) << 12));
}

}  // namespace

Board& board() {
    static Board instance;
    return instance;
}

void Board::reseedIfChanged() {
    // Only a changed seed restarts the generator, so successive scans continue the noise instead
    // of repeating it.
    if (seeded_ && seededWith_ == settings_.seed) return;
    random_.seed(settings_.seed);
    seededWith_ = settings_.seed;
    seeded_ = true;
}

double Board::gain(int channel) const {
    const uint16_t word = gainWord_[channel];
    // The low byte is stage 1, the high byte stage 2: the initial 0x0404 gives 4 * 4 * 40.6324,
    // about 650.
    return double(word & 0xFF) * double(word >> 8) * kStageGainFactor;
}

int32_t Board::aInScan(int32_t lowChan, int32_t highChan, int32_t count, int32_t* rate, void* memHandle,
                       int32_t options) {
    std::error_code ec;
    // Read on every scan, so an edited cbsim.ini takes effect without a restart. With ec, a
    // failing current_path returns an empty path instead of throwing.
    settings_ = readSettings(std::filesystem::current_path(ec));
    reseedIfChanged();
    if (!rate || !memHandle || count <= 0 || lowChan < 0 || highChan < lowChan) return kBadArgument;
    if (*rate <= 0 || (settings_.maxRate > 0 && *rate > settings_.maxRate)) return kBadRate;
    if (settings_.failScan) return kScanFailed;

    auto* values = static_cast<uint16_t*>(memHandle);
    const int32_t channels = highChan - lowChan + 1;
    // The first channel alone decides what the whole scan contains.
    if (lowChan >= 2)
        fillSquelch(values, lowChan, channels, count);
    else
        fillSignal(values, lowChan, channels, count, *rate);
    scanCount_ = count;
    // A foreground scan is complete on return, and its first status poll reports idle.
    scanning_ = (options & kBackground) != 0;
    pollsLeft_ = settings_.busyPolls;
    return kNoErrors;
}

void Board::fillSignal(uint16_t* values, int32_t lowChan, int32_t channels, int32_t count, int32_t rate) {
    std::normal_distribution<double> gauss(0.0, 1.0);
    // count covers all channels together, so the division rounds up: 7 values on 2 channels need 4
    // time steps.
    const int32_t pairs = (count + channels - 1) / channels;
    // Channel 2 behind channel 1, in samples of the scan; kept within a sane
    // history length.
    const long delay = std::lround(std::clamp(settings_.delay * rate, -1.0e6, 1.0e6));
    // Room on both sides, as the delay may have either sign: with 100, t = 0 reads index 0 for
    // channel 2; with -100, the last t reads the last element.
    const long margin = std::labs(delay);
    const std::vector<double> leak = pipeNoise(random_, std::size_t(pairs + 2 * margin), rate, settings_.band);
    const auto leakAt = [&](long t) { return leak[std::size_t(t + margin)]; };

    for (int32_t j = 0; j < count; ++j) {
        const int32_t channel = lowChan + j % channels;
        const long t = j / channels;
        // Every channel but 0 uses the second entry, which keeps the index inside the two-element
        // arrays.
        const int c = channel == 0 ? 0 : 1;
        const double input = settings_.leak[c] * leakAt(c == 0 ? t : t - delay) + settings_.noise[c] * gauss(random_);
        values[j] = code(input * gain(c), channel);
    }
}

void Board::fillSquelch(uint16_t* values, int32_t lowChan, int32_t channels, int32_t count) {
    for (int32_t j = 0; j < count; ++j) {
        const int32_t channel = lowChan + j % channels;
        // The level is already a raw code, so the zero offset that code() adds is taken off first:
        // 100 comes out as 100.
        values[j] = code(settings_.squelchLevel[channel % 2] - kZeroCode, channel);
    }
}

int32_t Board::getStatus(int16_t* status, int32_t* curCount, int32_t* curIndex) {
    if (!status || !curCount || !curIndex) return kBadArgument;
    if (settings_.statusError) return kStatusFailed;
    // With busyPolls = 2, two polls report 1 and the third reports 0. A hanging scan ends only
    // when stopBackground clears scanning_ or a new scan replaces it.
    if (scanning_ && (settings_.hang || pollsLeft_ > 0)) {
        if (pollsLeft_ > 0) --pollsLeft_;
        *status = 1;
    } else {
        scanning_ = false;
        *status = 0;
    }
    *curCount = scanCount_;
    *curIndex = scanCount_ > 0 ? scanCount_ - 1 : 0;
    return kNoErrors;
}

int32_t Board::stopBackground() {
    scanning_ = false;
    return kNoErrors;
}

int32_t Board::dConfigPort(int32_t port, int32_t direction) {
    if (direction != 1) return kBadArgument;
    // The lookup alone creates the port with all bits low; a port already in use keeps its bits.
    portBits_[port];
    return kNoErrors;
}

// The amplifier reads its serial gain word: a channel is selected by bit 0
// (yellow) or bit 1 (green), data on bit 2 is taken at each rising edge of
// bit 3, and the last 16 bits become the channel's gains when it is deselected.
int32_t Board::dBitOut(int32_t port, int32_t bit, uint16_t value) {
    if (bit < 0 || bit > 7 || value > 1) return kBadArgument;
    uint8_t& bits = portBits_[port];
    const uint8_t before = bits;
    bits = uint8_t(value ? (bits | (1u << bit)) : (bits & ~(1u << bit)));

    // Compares with the state before this write, so setting a clock line that is already high
    // shifts nothing.
    const bool clockRose = bit == kClockBit && !(before & (1u << kClockBit)) && value;
    if (clockRose && selected_ != 0) shift_ = (shift_ << 1) | ((bits >> kDataBit) & 1u);

    const bool yellow = bits & (1u << kSelectYellowBit), green = bits & (1u << kSelectGreenBit);
    // Both lines high count as no selection, just like both low.
    const int selected = yellow && !green ? 1 : (green && !yellow ? 2 : 0);
    if (selected != selected_) {
        // The word is taken over only on the change to no selection; a direct change to the other
        // channel drops it, because the next line clears the register.
        if (selected_ != 0 && selected == 0) gainWord_[selected_ - 1] = uint16_t(shift_ & 0xFFFF);
        if (selected != 0) shift_ = 0;
        selected_ = selected;
    }
    return kNoErrors;
}

}  // namespace cbsim
