// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/recording_suppression.h"

#include <vector>

#include "files/wav_source.h"

namespace lc::engine {
namespace {

// The variance of a block, as the run's block statistics take it.
double blockPower(const std::vector<int32_t>& block) {
    double sum = 0.0, squares = 0.0;
    for (int32_t v : block) {
        sum += v;
        squares += double(v) * double(v);
    }
    const double n = double(block.size());
    const double mean = sum / n;
    // Subtracting the squared mean removes a constant offset: samples 1 and 3 give 5 - 4 = 1. The
    // block must not be empty, since its size divides.
    return squares / n - mean * mean;
}

}  // namespace

bool RecordingSuppression::scan(WavSource& wav, std::size_t count) {
    scanned_ = true;
    if (count == 0) return true;
    std::vector<int32_t> block1(count), block2(count);
    std::vector<double> powers1, powers2;
    while (wav.nextBlock(block1.data(), block2.data(), count)) {
        powers1.push_back(blockPower(block1));
        powers2.push_back(blockPower(block2));
    }
    // Set only after the loop, because each limit is derived from the powers of all the blocks of
    // its channel; drop compares against these limits, so the scan has to come first.
    yellow_ = LoudBlockLimit(powers1);
    green_ = LoudBlockLimit(powers2);
    return true;
}

bool RecordingSuppression::drop(double power1, double power2) {
    ++read_;
    const bool loud = yellow_.loud(power1) || green_.loud(power2);
    if (loud) ++dropped_;
    return loud;
}

}  // namespace lc::engine
