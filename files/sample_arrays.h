// SPDX-License-Identifier: GPL-3.0-or-later
// Two channels of samples in memory, read in place as a recording is read
// from its file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lc {

// How one channel's samples are stored. Integers stand for s / 2^15 or
// s / 2^31 and floats for themselves (full scale 1), as libsndfile
// normalises a recording's samples.
enum class SampleType { Int16, Int32, Float32, Float64 };

// One channel: `count` samples of `type`, each `strideBytes` after the one
// before (a column of an interleaved array, a reversed view).
struct ChannelView {
    const void* data = nullptr;
    std::size_t count = 0;
    std::ptrdiff_t strideBytes = 0;
    SampleType type = SampleType::Float32;
};

// Both channels and the rate they were sampled at.
struct SamplePair {
    ChannelView channel1;  // yellow
    ChannelView channel2;  // green
    double rateHz = 0;
};

}  // namespace lc
