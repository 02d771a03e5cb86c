// SPDX-License-Identifier: GPL-3.0-or-later
// The byte layout of a measurement file (*.cor): a dump of the measurement
// records in a fixed order, then the four accumulated spectra. There is no
// magic number or version; the offsets below are the format.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "records/records.h"

namespace lc {

static_assert(std::endian::native == std::endian::little,
              "measurement files are little-endian and are written from memory as they are");

inline constexpr int kStoredCurveCount = 8;

#pragma pack(push, 1)
// Everything before the spectra, in file order.
struct MessFileHeader {
    date messdatum;
    tzeit zeitstart;
    tzeit zeitstop;
    date speichdatum;
    tzeit zeitspeich;
    TParameterStruct parameterStruct;
    TParameterStruct palaS;
    TErgebnisStruct ergebnisStruct;
    TErgebnisStruct erlaS;
    TMessprotokollStruct MessprotokollStruct;
    // KgelbS, KgruenS, KkkfS, KtopS, Kspec1S, Kspec2S, KkreuzS, KkohaeS
    TKurvenStruct kurven[kStoredCurveCount];
};
#pragma pack(pop)

static_assert(offsetof(MessFileHeader, zeitstart) == 6);
static_assert(offsetof(MessFileHeader, zeitstop) == 22);
static_assert(offsetof(MessFileHeader, speichdatum) == 38);
static_assert(offsetof(MessFileHeader, zeitspeich) == 44);
static_assert(offsetof(MessFileHeader, parameterStruct) == 60);
static_assert(offsetof(MessFileHeader, palaS) == 977);
static_assert(offsetof(MessFileHeader, ergebnisStruct) == 1894);
static_assert(offsetof(MessFileHeader, erlaS) == 2658);
static_assert(offsetof(MessFileHeader, MessprotokollStruct) == 3422);
static_assert(offsetof(MessFileHeader, kurven) == 6354);
static_assert(sizeof(MessFileHeader) == 7906);

inline constexpr std::size_t kMessHeaderBytes = sizeof(MessFileHeader);
inline constexpr int kStoredSpectrumCount = 4;  // fspec1, fspec2, fspec12real, fspec12imag

// Spectrum values per stored spectrum for a parameter record.
constexpr std::size_t storedSpectrumLength(const TParameterStruct& pa) {
    return (std::size_t(pa.uiberechpkte) / 2 + 1) * pa.ucseg;
}

// Bytes a complete file for this parameter record needs.
constexpr std::size_t messFileBytes(const TParameterStruct& pa) {
    return kMessHeaderBytes + kStoredSpectrumCount * sizeof(float) * storedSpectrumLength(pa);
}

}  // namespace lc
