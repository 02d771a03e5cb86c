// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/recording_pair.h"

#include <algorithm>
#include <cmath>

namespace lc {

// Lines up two recordings by passing over the start of the earlier one, after which blocks are
// drawn from both in step. The lead is rounded to the nearest sample and ignores the sign, which
// open uses to pick the earlier file: -0.125 s at 48000 Hz gives 6000.
std::size_t leadingSamples(double offsetSeconds, double rateHz) {
    return std::size_t(std::llround(std::fabs(offsetSeconds) * rateHz));
}

bool RecordingPair::open(const std::string& first, const std::string& second, double offsetSeconds, double rateHz,
                         std::string& error) {
    overlap_ = 0;
    if (!std::isfinite(offsetSeconds)) {
        error = "the offset between " + first + " and " + second + " is not a number";
        return false;
    }
    if (!first_.openFirstChannel(first, rateHz, error) || !second_.openFirstChannel(second, rateHz, error))
        return false;
    const std::size_t lead = leadingSamples(offsetSeconds, rateHz);
    WavSource& earlier = offsetSeconds >= 0 ? first_ : second_;
    const std::size_t earlierFrames = earlier.frames(), laterFrames = (offsetSeconds >= 0 ? second_ : first_).frames();
    if (lead >= earlierFrames || !earlier.skip(lead)) {
        error = first + " and " + second + " do not overlap in time";
        return false;
    }
    // With 10000 earlier frames, a lead of 6000 and 5000 later frames, 4000 overlap.
    overlap_ = std::min(earlierFrames - lead, laterFrames);
    return true;
}

bool RecordingPair::nextBlock(int32_t* channel1, int32_t* channel2, std::size_t count) {
    // If only the second read fails, the first has already advanced.
    return first_.nextSamples(channel1, count) && second_.nextSamples(channel2, count);
}

}  // namespace lc
