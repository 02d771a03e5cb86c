// SPDX-License-Identifier: GPL-3.0-or-later
// A measurement in memory whose every stored byte is seeded noise, except the
// fields a reader must find plausible: those describe transform length n.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "app/program_state.h"
#include "acq/measurement_setup.h"

namespace lc::test {

// Overwrites the whole object representation, padding included, with the low 8 bits of one draw
// per byte. T must therefore be trivially copyable and hold no pointers or owning members.
template <typename T>
void fillNoise(T& record, std::mt19937& rng) {
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(rng());
}

// The + 1 makes the top bin reachable: n = 1024 gives 0 to 512 inclusive.
inline int32_t binIn(std::mt19937& rng, uint32_t n) { return static_cast<int32_t>(rng() % (n / 2 + 1)); }
// Zoom 1 .. 8 columns per sample, stretch 1 .. N/2 + 1 samples per column.
inline int32_t zoomIn(std::mt19937& rng) { return static_cast<int32_t>(1 + rng() % 8); }
inline int32_t stretchIn(std::mt19937& rng, uint32_t n) { return static_cast<int32_t>(1 + rng() % (n / 2 + 1)); }

// Two bands, lower <= upper; the rest of the table is noise within the bins.
template <typename Record>
void plausibleBands(Record& record, std::mt19937& rng, uint32_t n) {
    int32_t ifreq[20];
    for (auto& v : ifreq) v = binIn(rng, n);
    // Slot 0 holds the band count, so the pairs sit at (1,2) and (3,4); slots 5 to 19 stay
    // unordered.
    ifreq[0] = 2;
    for (int b = 1; b <= 2; ++b)
        if (ifreq[2 * b - 1] > ifreq[2 * b]) std::swap(ifreq[2 * b - 1], ifreq[2 * b]);
    // Copies 80 raw bytes, so the record's ifreq must have at least that much room.
    std::memcpy(record.ifreq, ifreq, sizeof ifreq);
}

// Sets only the fields named here and leaves the others as they are, so it has to run after
// fillNoise, which would wipe these values out.
inline void plausibleParameters(TParameterStruct& pa, std::mt19937& rng, uint32_t n) {
    pa.uiberechpkte = n;
    uibereseg(pa);
    pa.frechfreq = 4000.0f;
    pa.ucsteuer[steuer::kSectionCount] = rng() % 3;
    pa.ucsteuer[steuer::kKind] = rng() % 3;
    pa.ucsteuer[steuer::kResultCurve] = rng() % 2;
    pa.ucsteuer[steuer::kAutoFilter] = rng() % 2;
    pa.ucsteuer[steuer::kFrequencyPlot] = rng() % 4;
    pa.ucsteuer[steuer::kTableQuarter] = rng() % 4;
    pa.ianfangkkf = binIn(rng, n);
    pa.iendekkf = binIn(rng, n);
    pa.icurskkf = binIn(rng, n);
    pa.ianfangspec = binIn(rng, n);
    pa.iendespec = binIn(rng, n);
    pa.icursspec = binIn(rng, n);
    pa.iculispec = binIn(rng, n);
    pa.icurespec = binIn(rng, n);
    pa.izoomkkf = zoomIn(rng);
    pa.istauchkkf = stretchIn(rng, n);
    pa.izoomspec = zoomIn(rng);
    pa.istauchspec = stretchIn(rng, n);
    plausibleBands(pa, rng, n);
}

// The delays of the three-point measurement: two peak indices and their difference.
inline void plausibleResults(TErgebnisStruct& er, std::mt19937& rng, uint32_t n) {
    // The last value is signed: for n = 1024 it lies between -512 and 512.
    const int32_t delays[3] = {binIn(rng, n), binIn(rng, n), binIn(rng, n) - binIn(rng, n)};
    std::memcpy(er.ikkfdelt3pkt, delays, sizeof delays);
}

inline void plausibleCurve(TKurvenStruct& k, std::mt19937& rng, uint32_t n) {
    k.ianfadr = binIn(rng, n);
    k.iendadr = binIn(rng, n);
    k.icurs = binIn(rng, n);
    k.icursli = binIn(rng, n);
    k.icursre = binIn(rng, n);
    k.izoom = zoomIn(rng);
    k.istauch = stretchIn(rng, n);
    plausibleBands(k, rng, n);
}

// The pointer leads into st itself, so writes through it change the state. i must be 0 to 7; there
// is no bounds check.
inline TKurvenStruct* curvesInFileOrder(ProgramState& st, int i) {
    TKurvenStruct* curves[] = {&st.KgelbS,  &st.KgruenS, &st.KkkfS,   &st.KtopS,
                               &st.Kspec1S, &st.Kspec2S, &st.KkreuzS, &st.KkohaeS};
    return curves[i];
}

// One generator feeds every step in turn, so adding, removing or moving a draw changes all later
// values for the same seed.
inline void makeMeasurement(ProgramState& st, uint32_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    fillNoise(st.messdatum, rng);
    fillNoise(st.zeitstart, rng);
    fillNoise(st.zeitstop, rng);
    fillNoise(st.speichdatum, rng);
    fillNoise(st.zeitspeich, rng);
    fillNoise(st.parameterStruct, rng);
    fillNoise(st.palaS, rng);
    fillNoise(st.ergebnisStruct, rng);
    fillNoise(st.erlaS, rng);
    fillNoise(st.MessprotokollStruct, rng);
    for (int i = 0; i < 8; ++i) fillNoise(*curvesInFileOrder(st, i), rng);
    plausibleParameters(st.parameterStruct, rng, n);
    plausibleParameters(st.palaS, rng, n);
    // Starts at 2, so KgelbS and KgruenS remain pure noise.
    for (int i = 2; i < 8; ++i) plausibleCurve(*curvesInFileOrder(st, i), rng, n);
    plausibleResults(st.ergebnisStruct, rng, n);
    plausibleResults(st.erlaS, rng, n);

    arrayloe(st);
    // palaS already carries n here. The spectra are filled after both calls because the loop below
    // visits only the elements present by then, and the fixed indices after it need at least four.
    arrayspei(st, st.palaS);
    std::uniform_real_distribution<float> value(-1.0f, 1.0e6f);
    for (auto* spectrum : {&st.fspec1, &st.fspec2, &st.fspec12real, &st.fspec12imag})
        for (auto& v : *spectrum) v = value(rng);
    // Power values at or below the floor a reader raises.
    st.fspec1[0] = 0.0f;
    st.fspec1[1] = 1.0e-16f;
    st.fspec2[2] = -3.0f;
    st.fspec2[3] = 1.0e-15f;
}

// Compares bits, not values: noise can form a NaN, which equals itself here but not under ==,
// while 0.0 and -0.0 differ. Padding counts too.
template <typename T>
bool sameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace lc::test
