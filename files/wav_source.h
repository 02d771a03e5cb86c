// SPDX-License-Identifier: GPL-3.0-or-later
// Two-channel recordings (WAV or any file libsndfile reads) as blocks of A/D
// units: channel 1 is the yellow channel, channel 2 the green one. The file
// is read and resampled as a stream, a few thousand frames at a time, so the
// memory taken does not depend on the file's length or rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/sample_arrays.h"

namespace lc {

// File sample rates accepted: below or above these a recording is no
// recording of pipe noise (or its header is damaged).
inline constexpr double kMinWavRateHz = 1000.0;
inline constexpr double kMaxWavRateHz = 768000.0;

// How a recording at another rate is brought to the rate asked for.
enum class Resampling {
    Automatic,  // an exact half-band decimation for 2:1, 4:1, 8:1, ..., libsoxr otherwise
    Libsoxr,    // libsoxr for every ratio
};

class WavSource {
public:
    WavSource();
    ~WavSource();
    WavSource(const WavSource&) = delete;
    WavSource& operator=(const WavSource&) = delete;

    // Opens the file to be read at `rateHz`; returns false with `error` set
    // for a file that cannot be read, is not a regular file, has not two
    // channels or a rate outside kMinWavRateHz..kMaxWavRateHz.
    bool open(const std::string& path, double rateHz, std::string& error,
              Resampling resampling = Resampling::Automatic);
    // The same for a recording that arrives on standard input (a pipe from
    // arecord, for instance); its length need not be known.
    bool openStandardInput(double rateHz, std::string& error, Resampling resampling = Resampling::Automatic);
    // The same for two channels in memory, read in place (they must outlive
    // the reading); false with `error` for channels of different lengths,
    // none, a rate outside the range or a sample that is not finite.
    bool openSamples(const SamplePair& samples, double rateHz, std::string& error,
                     Resampling resampling = Resampling::Automatic);
    // Opens only the first channel of a recording of one channel or more (a
    // logger's mono file); read it with nextSamples.
    bool openFirstChannel(const std::string& path, double rateHz, std::string& error,
                          Resampling resampling = Resampling::Automatic);

    // The next `count` samples of each channel; false when no full block is
    // left (or the file cannot be read on).
    bool nextBlock(int32_t* channel1, int32_t* channel2, std::size_t count);
    // The next `count` samples of a recording opened by openFirstChannel.
    bool nextSamples(int32_t* channel, std::size_t count);
    // Passes over `count` samples at the requested rate; false when the
    // recording is shorter.
    bool skip(std::size_t count);

    double fileRate() const { return fileRate_; }
    // Halvings of the rate by the half-band decimator (0: none, or libsoxr).
    int halvings() const;
    // Frames the file gives at the requested rate (after resampling).
    std::size_t frames() const { return frames_; }

private:
    struct Stream;
    bool openDescriptor(int fd, const std::string& name, double rateHz, std::string& error, Resampling resampling,
                        bool firstChannel = false);
    // The common part of opening: the rate converter for a stream whose
    // format libsndfile or the caller described.
    bool openStream(std::unique_ptr<Stream> stream, double fileRate, std::size_t frames, bool pcm16, bool firstChannel,
                    const std::string& name, double rateHz, std::string& error, Resampling resampling);
    bool fill(std::size_t count);
    bool fillFirstChannel(std::size_t count);
    bool resample(std::size_t got, bool both);
    void makeRoom(std::size_t more);

    std::unique_ptr<Stream> stream_;
    // Converted frames; those from position_ to pending_ are not handed out yet.
    std::vector<int16_t> yellow_, green_;
    std::size_t position_ = 0;
    std::size_t pending_ = 0;
    std::size_t frames_ = 0;
    double fileRate_ = 0;
    bool firstChannel_ = false;  // only the first channel, in yellow_
};

// A normalised sample in A/D units: round(x * 2048), limited to -2048..2047.
int16_t toAdUnits(float x);
// The same for a 16-bit sample s, which stands for s / 32768.
int16_t toAdUnits(int16_t sample16);

}  // namespace lc
