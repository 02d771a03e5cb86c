// SPDX-License-Identifier: GPL-3.0-or-later
// Two loggers' files as one two-channel source, aligned on their starts.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <random>
#include <string>
#include <vector>

#include "files/recording_pair.h"
#include "files/wav_source.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

using test::TempDir;

// `frames` frames of `channels` channels, the first channel from `source`
// at `first`, the others silent.
void writeFile(const std::filesystem::path& path, const std::vector<short>& source, std::size_t first,
               std::size_t frames, int channels) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::vector<short> samples(frames * std::size_t(channels), 0);
    // Frames are interleaved, so the first channel of frame i sits at i * channels, and the other
    // channels keep the zeros of the vector's fill. `first + frames` must stay within `source`;
    // the largest use here ends at 1000 + 16000 = 17000 of 20000 samples.
    for (std::size_t i = 0; i < frames; ++i) samples[i * std::size_t(channels)] = source[first + i];
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_writef_short(f, samples.data(), sf_count_t(frames));
    sf_close(f);
}

TEST(RecordingPair, AlignsTheLaterStartToTheSampleAndUsesOnlyTheOverlap) {
    TempDir dir;
    // The fixed seed gives the same noise on each run. Noise rather than a tone, because a
    // periodic signal could still match when it is shifted by a whole period.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    std::vector<short> source(20000);
    for (auto& s : source) s = short(sample(random));
    // The second logger starts 1000 samples (0.125 s) later and is stereo.
    writeFile(dir / "a.wav", source, 0, 12000, 1);
    writeFile(dir / "b.wav", source, 1000, 16000, 2);
    struct Case {
        const char* first;
        const char* second;
        double offset;
        std::size_t overlap;
    };
    // 0.125 s at 8000 Hz are 1000 samples. a.wav holds source samples 0 to 11999 and b.wav 1000 to
    // 16999, so they share 1000 to 11999, which is 11000 frames. Swapping the files turns the sign
    // of the offset and must give the same overlap.
    for (const Case& c : {Case{"a.wav", "b.wav", 0.125, 11000}, Case{"b.wav", "a.wav", -0.125, 11000}}) {
        RecordingPair pair;
        std::string error;
        ASSERT_TRUE(pair.open((dir / c.first).string(), (dir / c.second).string(), c.offset, 8000, error)) << error;
        EXPECT_EQ(pair.overlapFrames(), c.overlap);
        std::vector<int32_t> one(1000), two(1000);
        std::size_t blocks = 0;
        // Both files were cut from one source, so the two blocks are equal only when the alignment
        // is right to the sample. 11000 frames in blocks of 1000 give 11 full blocks before
        // nextBlock() returns false.
        while (pair.nextBlock(one.data(), two.data(), one.size())) {
            EXPECT_EQ(one, two) << "block " << blocks;
            ++blocks;
        }
        EXPECT_EQ(blocks, 11u) << "only the overlap";
    }
}

TEST(RecordingPair, RecordingsThatDoNotOverlapAreRefused) {
    TempDir dir;
    std::vector<short> source(4000, 5);
    writeFile(dir / "a.wav", source, 0, 4000, 1);
    RecordingPair pair;
    std::string error;
    // 4000 frames at 8000 Hz last 0.5 s, so the second recording starts exactly where the first
    // ends and not one frame is shared.
    EXPECT_FALSE(pair.open((dir / "a.wav").string(), (dir / "a.wav").string(), 0.5, 8000, error));
    EXPECT_NE(error.find("do not overlap"), std::string::npos) << error;
    EXPECT_FALSE(pair.open((dir / "a.wav").string(), (dir / "none.wav").string(), 0, 8000, error));
    EXPECT_NE(error.find("none.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace lc
