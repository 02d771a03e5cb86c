// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings as the handheld writes them, made in the test.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "acq/device_recording.h"

namespace lc {

// The device's number format for a finite float, as the device writes it.
inline std::array<uint8_t, 4> pcToDsp(float v) {
    if (v == 0.0f) return {0, 0, 0, 0};
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    const uint32_t exponent = ((bits >> 23) & 0xFF) + 1;
    const uint32_t fraction = bits & 0x7FFFFF;
    uint32_t m = 0x400000 | (fraction >> 1);
    if (bits & 0x80000000u) m = fraction == 0 ? 0x800000 : (0x1000000 - m) & 0xFFFFFF;
    uint8_t e = uint8_t(fraction == 0 && (bits & 0x80000000u) ? exponent - 1 : exponent);
    return {e, uint8_t(m >> 16), uint8_t(m >> 8), uint8_t(m)};
}

// A recording with n + 1 sections whose spectra hold known values.
inline std::vector<uint8_t> makeRecording(uint16_t points, uint8_t sectionsMinusOne, uint8_t material0 = 2) {
    std::vector<uint8_t> data(recordingSize(points), 0);
    RecordingHeader h{};
    h.uiberechpkte = points;
    h.ucsteuer[steuer::kSectionCount] = sectionsMinusOne;
    h.ucsteuer[steuer::kKind] = 0;
    h.ucsteuer[steuer::kCombination] = 1;
    h.ucsteuer[steuer::kShowTop] = material0;
    h.ucsteuer[steuer::kShowCoherence] = 3;
    h.ucsteuer[steuer::kShowCrossSpectrum] = 4;
    h.ucsteuer[steuer::kShowSpectrum1] = 1;
    h.ucsteuer[steuer::kShowSpectrum2] = 2;
    h.ucsteuer[steuer::kVelocityTable] = 3;
    h.fabtastfrequenz = 4000.0f;
    h.ffreqinc = 4000.0f / points;
    h.fzeitinc = 1.0f / 4000.0f;
    h.fgeslaufzeit = 0.1f;
    h.imittelungen = -3;  // sign-extended
    for (int s = 0; s < 3; ++s) {
        h.flaenge[s][sectionsMinusOne][0] = 40.0f + s;
        h.fvschall[s][sectionsMinusOne][0] = 1200.0f + s;
    }
    std::memcpy(data.data(), &h, sizeof h);
    const std::size_t bins = points / 2 + 1;
    for (int a = 0; a < 4; ++a)
        for (std::size_t i = 0; i < bins; ++i) {
            auto word = pcToDsp(float(a + 1) * (i + 1));
            std::memcpy(&data[kRecordingHeaderBytes + (a * bins + i) * 4], word.data(), 4);
        }
    return data;
}

// An index with the given slots used, all recorded on 5 March 2004 at 9:07:ss.
inline std::vector<uint8_t> makeIndex(std::initializer_list<std::pair<int, uint8_t>> slotSeconds,
                                      uint16_t year = 2004) {
    std::vector<uint8_t> index(kRecordingIndexBytes, 0);
    for (auto [slot, second] : slotSeconds) {
        uint8_t* r = &index[4 + slot * 22];
        r[2] = 5;
        r[3] = 3;
        r[4] = uint8_t(year);
        r[5] = uint8_t(year >> 8);
        r[7] = second;
        r[8] = 7;
        r[9] = 9;
    }
    return index;
}

}  // namespace lc
