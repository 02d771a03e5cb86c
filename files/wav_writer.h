// SPDX-License-Identifier: GPL-3.0-or-later
// Two-channel 16-bit recordings written as WAV files, atomically as every
// file the program saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace lc {

// The WAV file of `count` interleaved stereo frames at `rateHz`.
std::string stereoWavBytes(const int16_t* frames, std::size_t count, unsigned rateHz);

// Writes it to `path`; false with `error` set.
bool writeStereoWav(const std::filesystem::path& path, const int16_t* frames, std::size_t count, unsigned rateHz,
                    std::string& error);

}  // namespace lc
