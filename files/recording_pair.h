// SPDX-License-Identifier: GPL-3.0-or-later
// Two recordings of one channel each (two loggers' files) as one two-channel
// source: the first file's first channel is channel 1, the second file's
// channel 2. Their clocks are synchronised but they start at different
// times, so the earlier one is read from the instant the later one starts,
// to the sample at the rate asked for, and only their overlap is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/wav_source.h"

namespace lc {

class RecordingPair {
public:
    // `offsetSeconds` is how much later the second recording starts than the
    // first (negative: earlier). False with `error` naming the file that
    // cannot be read, or when the two do not overlap.
    bool open(const std::string& first, const std::string& second, double offsetSeconds, double rateHz,
              std::string& error);

    bool nextBlock(int32_t* channel1, int32_t* channel2, std::size_t count);

    // Frames both recordings give at the requested rate from the aligned start.
    std::size_t overlapFrames() const { return overlap_; }

private:
    WavSource first_, second_;
    std::size_t overlap_ = 0;
};

// The samples of the earlier recording that lie before the later one
// starts, at `rateHz`: how many of the first (positive offset) or the second
// (negative) are passed over.
std::size_t leadingSamples(double offsetSeconds, double rateHz);

}  // namespace lc
