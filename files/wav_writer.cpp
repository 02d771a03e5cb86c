// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/wav_writer.h"

#include "platform/atomic_file.h"

namespace lc {
namespace {

// Shifting instead of copying memory puts the low byte first on every host, as RIFF needs:
// 0x01020304 goes out as 04 03 02 01.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

void put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

}  // namespace

std::string stereoWavHeader(std::size_t count, unsigned rateHz) {
    // The product is cut to 32 bits, so the caller keeps count within kMaxWavStereoFrames; at that
    // limit 36 + dataBytes still fits.
    const uint32_t dataBytes = uint32_t(count * 4);
    std::string out;
    out += "RIFF";
    // The RIFF size leaves out its own tag and itself: 44 header bytes less 8.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // integer samples
    put16(out, 2);
    put32(out, rateHz);
    put32(out, rateHz * 4);
    put16(out, 4);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    return out;
}

std::string stereoWavBytes(const int16_t* frames, std::size_t count, unsigned rateHz) {
    std::string out = stereoWavHeader(count, rateHz);
    out.reserve(out.size() + count * 4);
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, written FE FF.
    for (std::size_t i = 0; i < 2 * count; ++i) put16(out, uint16_t(frames[i]));
    return out;
}

bool writeStereoWav(const std::filesystem::path& path, const int16_t* frames, std::size_t count, unsigned rateHz,
                    std::string& error) {
    if (count > kMaxWavStereoFrames) {
        error = path.string() + ": too long for a WAV file";
        return false;
    }
    return writeFileAtomically(path, stereoWavBytes(frames, count, rateHz), &error);
}

}  // namespace lc
