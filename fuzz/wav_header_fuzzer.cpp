// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings read through libsndfile: any bytes are refused with a reason
// or give blocks of samples within the A/D range, resampled to the rate the
// run asks for.
#include <vector>

#include "files/wav_source.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    static fuzz::ScratchFile file("recording.wav");
    file.write(data, size);
    // The first byte picks the rate of the run, as the set-up chooses it.
    static const double kRates[] = {8000.0, 2500.0, 10000.0, 44100.0};
    const double rate = kRates[size > 0 ? data[0] % 4 : 0];
    WavSource wav;
    std::string error;
    if (!wav.open(file.path().string(), rate, error)) {
        fuzz::require(!error.empty());
        return 0;
    }
    fuzz::require(wav.fileRate() >= kMinWavRateHz && wav.fileRate() <= kMaxWavRateHz);
    constexpr std::size_t kBlock = 512;
    std::vector<int32_t> yellow(kBlock), green(kBlock);
    // A few blocks: a header that claims hours of frames costs no time here.
    for (int block = 0; block < 16 && wav.nextBlock(yellow.data(), green.data(), kBlock); ++block)
        for (std::size_t i = 0; i < kBlock; ++i)
            fuzz::require(yellow[i] >= -2048 && yellow[i] <= 2047 && green[i] >= -2048 && green[i] <= 2047);
    return 0;
}
