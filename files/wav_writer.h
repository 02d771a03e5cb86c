// SPDX-License-Identifier: GPL-3.0-or-later
// Two-channel 16-bit recordings written as WAV files, atomically as every
// file the program saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace lc {

// A WAV file counts its bytes in 32 bits: the most stereo 16-bit frames
// one holds.
inline constexpr std::size_t kMaxWavStereoFrames = (0xFFFFFFFFu - 36) / 4;

// The 44 bytes in front of the samples of a WAV file of `count` (at most
// kMaxWavStereoFrames) interleaved stereo frames at `rateHz`; the samples
// follow as 16-bit little-endian numbers.
std::string stereoWavHeader(std::size_t count, unsigned rateHz);

// The WAV file of `count` interleaved stereo frames at `rateHz`.
std::string stereoWavBytes(const int16_t* frames, std::size_t count, unsigned rateHz);

// Writes it to `path`; false with `error` set.
bool writeStereoWav(const std::filesystem::path& path, const int16_t* frames, std::size_t count, unsigned rateHz,
                    std::string& error);

}  // namespace lc
