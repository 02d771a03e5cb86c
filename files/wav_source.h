// Two-channel recordings (WAV or any file libsndfile reads) as blocks of A/D
// units: channel 1 is the yellow channel, channel 2 the green one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lc {

class WavSource {
public:
    // Reads the whole file and brings it to `rateHz`; returns false with
    // `error` set for a file that cannot be read or has not two channels.
    bool open(const std::string& path, double rateHz, std::string& error);

    // The next `count` samples of each channel; false when no full block is left.
    bool nextBlock(int32_t* channel1, int32_t* channel2, std::size_t count);

    double fileRate() const { return fileRate_; }
    std::size_t frames() const { return yellow_.size(); }

private:
    std::vector<int16_t> yellow_, green_;
    std::size_t position_ = 0;
    double fileRate_ = 0;
};

// A normalised sample in A/D units: round(x * 2048), limited to -2048..2047.
int16_t toAdUnits(float x);

}  // namespace lc
