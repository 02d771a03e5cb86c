// SPDX-License-Identifier: GPL-3.0-or-later
// Exact 2:1 decimation of a stream by a linear-phase half-band filter.
//
// The filter has 95 taps, of which every second one is zero but the centre
// (0.5): 24 symmetric pairs. It passes 0 .. 0.87 of the output's Nyquist
// frequency within 3e-5 (0.0003 dB) and stops everything from 1.13 of it
// up by 90 dB, below the A/D units a recording is turned into. Output m is
// centred on input 2m (the filter's delay is taken out, inputs before the
// first count as zeros), so the decimated stream lines up with the input
// as a resampler's does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lc {

class HalfBandDecimator {
public:
    static constexpr int kPairs = 24;  // symmetric pairs of non-zero taps beside the centre

    HalfBandDecimator();

    // Takes `count` more input samples; writes the outputs they complete to
    // `out` (at most maxOutputs(count)) and returns how many.
    std::size_t push(const float* in, std::size_t count, float* out);
    // The same for 16-bit samples every `stride`-th of `in` (one channel of
    // interleaved frames), taken as s / 32768.
    std::size_t push(const int16_t* in, std::size_t stride, std::size_t count, float* out);
    // At the end of the input: writes the outputs still owed (one for every
    // second input sample in all, as though zeros followed) and returns how
    // many (at most kPairs + 1).
    std::size_t finish(float* out);

    static std::size_t maxOutputs(std::size_t count) { return count / 2 + 1; }
    // The taps from the centre outwards: tap(0) = 0.5, tap(2j - 1) for
    // j = 1 .. kPairs the pairs, the even ones zero.
    double tap(int offset) const;

private:
    template <class Sample>
    std::size_t take(const Sample* in, std::size_t stride, std::size_t count, float scale, float* out);
    std::size_t produce(float* out);
    void makeRoom(std::size_t evenMore, std::size_t oddMore);

    std::array<float, kPairs> pairs_{};
    // The input split by phase, with the filter's history in front: the
    // centre of output m is odd_[m + kPairs - 1], its pairs lie in even_.
    // Only the first evenCount_ / oddCount_ values are in use.
    std::vector<float> even_, odd_;
    std::size_t evenCount_ = 0, oddCount_ = 0;
    bool nextIsEven_ = true;  // whether the next input sample goes to odd_ (input index even)
    std::size_t inputs_ = 0, outputs_ = 0;
};

}  // namespace lc
