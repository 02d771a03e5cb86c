// SPDX-License-Identifier: GPL-3.0-or-later
// Foreign, damaged and truncated files are refused with a clear result and
// leave the measurement in memory exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <climits>
#include <functional>
#include <memory>

#include "app/measurement_io.h"
#include "app/program_state.h"
#include "records/steuer.h"
#include "dsp/correlation.h"
#include "view/cursor_columns.h"
#include "files/measurement_check.h"
#include "files/measurement_file.h"
#include "files/measurement_layout.h"
#include "tests/support/measurement_fixture.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

using Damage = std::function<void(std::string& file)>;

// T sets how many bytes are overwritten, so the callers name it instead of leaving it to the
// literal. The copy goes bytewise because the offsets need not be aligned. There is no range
// check: offset + sizeof(T) must lie within the file.
template <typename T>
void poke(std::string& file, std::size_t offset, T value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
}

// kPara, kPalaS and kKkohaeS count from the start of the file, with KkohaeS as the last of the
// eight curves. kN and kOptions count from the start of a parameter block and must be added to
// kPara or kPalaS.
constexpr std::size_t kPara = offsetof(MessFileHeader, parameterStruct);
constexpr std::size_t kPalaS = offsetof(MessFileHeader, palaS);
constexpr std::size_t kKkohaeS = offsetof(MessFileHeader, kurven) + 7 * sizeof(TKurvenStruct);
constexpr std::size_t kN = offsetof(TParameterStruct, uiberechpkte);
constexpr std::size_t kOptions = offsetof(TParameterStruct, ucsteuer);

// `damage` changes a copy of the valid file and `expected` is the code the reader must return.
// Cutting to 7906 + 16 * 129 bytes leaves a size that suits N = 256, but palaS still says 1024.
// The huge length 0x80000000 is a power of two, so only the range refuses it; its 16 * (2^30 + 1)
// bytes of spectra would shrink to 16 in 32-bit arithmetic.
struct Case {
    const char* name;
    Damage damage;
    int expected;
};

// A valid file of N = 1024 (M = 513, 16,114 bytes) is damaged per case.
const Case kCases[] = {
    {"empty file", [](std::string& f) { f.clear(); }, kMessTruncated},
    {"header cut short", [](std::string& f) { f.resize(7905); }, kMessTruncated},
    {"last spectrum value cut short", [](std::string& f) { f.resize(f.size() - 1); }, kMessTruncated},
    {"spectra of a shorter transform", [](std::string& f) { f.resize(7906 + 16 * 129); }, kMessTruncated},
    {"transform length not a power of two", [](std::string& f) { poke<uint32_t>(f, kPalaS + kN, 1000); }, kMessForeign},
    {"transform length below 256", [](std::string& f) { poke<uint32_t>(f, kPalaS + kN, 128); }, kMessForeign},
    {"transform length above 131072", [](std::string& f) { poke<uint32_t>(f, kPalaS + kN, 262144); }, kMessForeign},
    {"huge transform length", [](std::string& f) { poke<uint32_t>(f, kPalaS + kN, 0x80000000u); }, kMessForeign},
    {"two segments", [](std::string& f) { poke<uint8_t>(f, kPalaS + offsetof(TParameterStruct, ucseg), 2); },
     kMessForeign},
    {"block size not derived from the length",
     [](std::string& f) { poke<uint32_t>(f, kPara + offsetof(TParameterStruct, uiberechsegd2), 4096); }, kMessForeign},
    {"four pipe sections", [](std::string& f) { poke<uint8_t>(f, kPara + kOptions + 2, 3); }, kMessForeign},
    {"unknown correlation kind", [](std::string& f) { poke<uint8_t>(f, kPalaS + kOptions + 6, 7); }, kMessForeign},
    {"ten excluded bands", [](std::string& f) { poke<int32_t>(f, kPara + offsetof(TParameterStruct, ifreq), 10); },
     kMessForeign},
    {"curve band count out of range",
     [](std::string& f) { poke<int32_t>(f, kKkohaeS + offsetof(TKurvenStruct, ifreq), -3); }, kMessForeign},
};

// Everything a read could change, as bytes.
std::string snapshot(ProgramState& st) {
    // Vectors are added with their current lengths, so a buffer that was merely resized changes
    // the snapshot too.
    std::string s;
    auto add = [&](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
    add(&st.messdatum, sizeof st.messdatum);
    add(&st.zeitstart, sizeof st.zeitstart);
    add(&st.zeitstop, sizeof st.zeitstop);
    add(&st.speichdatum, sizeof st.speichdatum);
    add(&st.zeitspeich, sizeof st.zeitspeich);
    add(&st.parameterStruct, sizeof st.parameterStruct);
    add(&st.palaS, sizeof st.palaS);
    add(&st.ergebnisStruct, sizeof st.ergebnisStruct);
    add(&st.erlaS, sizeof st.erlaS);
    add(&st.MessprotokollStruct, sizeof st.MessprotokollStruct);
    for (int i = 0; i < 8; ++i) add(test::curvesInFileOrder(st, i), sizeof(TKurvenStruct));
    for (auto* v : {&st.fspec1, &st.fspec2, &st.fspec12real, &st.fspec12imag})
        add(v->data(), v->size() * sizeof(float));
    // These buffers are not stored in the file, but they belong to the measurement shown. A
    // refused load that had already resized or cleared them would leave the state inconsistent.
    add(st.freal1.data(), st.freal1.size() * sizeof(float));
    add(st.fkor.data(), st.fkor.size() * sizeof(float));
    add(st.ikanal1.data(), st.ikanal1.size() * sizeof(int32_t));
    return s;
}

TEST(MeasurementFileRejection, DamagedFilesLeaveTheMeasurementInMemory) {
    test::TempDir dir;
    const auto good = dir / "gut.cor";
    auto source = std::make_unique<ProgramState>();
    test::makeMeasurement(*source, 1024, 21);
    ASSERT_EQ(ladspeichmesserg(*source, 1, good), kMessOk);
    const std::string valid = test::readAll(good);
    // 7906 + 16 * 513 bytes. The cases that cut the file or poke into it rely on this size.
    ASSERT_EQ(valid.size(), 16114u);

    auto st = std::make_unique<ProgramState>();
    // The measurement in memory has 256 points and the files describe 1024, so even a half-done
    // load shows in the buffer sizes.
    test::makeMeasurement(*st, 256, 22);
    const std::string before = snapshot(*st);
    // All cases run against the same state, which is never rebuilt; what one refused file changed
    // would also fail the cases after it.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string file = valid;
        c.damage(file);
        const auto path = dir / "kaputt.cor";
        test::writeAll(path, file);
        EXPECT_EQ(ladspeichmesserg(*st, 0, path), c.expected) << messFileResultText(c.expected);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary snapshots on a
        // failure.
        EXPECT_TRUE(snapshot(*st) == before);
        EXPECT_EQ(st->fspec1.size(), 129u);
    }
    // The undamaged file is accepted by the same state.
    EXPECT_EQ(ladspeichmesserg(*st, 0, good), kMessOk);
    // The size goes from 129 to 513 bins, which shows that the earlier refusals did not block a
    // later load.
    EXPECT_EQ(st->fspec1.size(), 513u);
}

TEST(MeasurementFileRejection, MissingFilesAndDirectoriesCannotBeOpened) {
    test::TempDir dir;
    // The folder has a valid measurement name, so it passes the check of the name and must fail on
    // being opened.
    std::filesystem::create_directory(dir / "ordner.cor");
    auto st = std::make_unique<ProgramState>();
    test::makeMeasurement(*st, 256, 23);
    const std::string before = snapshot(*st);
    EXPECT_EQ(ladspeichmesserg(*st, 0, dir / "fehlt.cor"), kMessCannotOpen);
    EXPECT_EQ(ladspeichmesserg(*st, 0, dir / "ordner.cor"), kMessCannotOpen);
    EXPECT_TRUE(snapshot(*st) == before);
}

// A click beside a curve can leave a cursor or a band limit outside the
// spectrum; such files load, with the index limited to bins 0 .. N/2.
TEST(MeasurementFileRejection, StrayIndicesAreLimitedToTheSpectrum) {
    // `stored` is written into the file at `offset`, and `field` reads the same member back from
    // the loaded state, where it has to equal `loaded`.
    struct Case {
        const char* name;
        std::size_t offset;
        int32_t stored;
        int32_t loaded;
        std::function<int32_t(ProgramState&)> field;
    };
    // ifreq starts with the count of the bands, the value that the rejection case sets to 10. The
    // position 8 bytes further on is its third int32_t and holds a bin number of a band.
    const std::size_t bands = offsetof(TParameterStruct, ifreq);
    const Case cases[] = {
        {"correlation cursor left of the window", kPara + offsetof(TParameterStruct, icurskkf), -3, 0,
         [](ProgramState& st) { return +st.parameterStruct.icurskkf; }},
        {"right band cursor beyond the spectrum", kPara + offsetof(TParameterStruct, icurespec), 100000, 512,
         [](ProgramState& st) { return +st.parameterStruct.icurespec; }},
        {"run's correlation window beyond the spectrum", kPalaS + offsetof(TParameterStruct, iendekkf), 600, 512,
         [](ProgramState& st) { return +st.palaS.iendekkf; }},
        {"excluded band beyond the spectrum", kPara + bands + 8, 513, 512,
         [](ProgramState& st) {
             // Reads the same 8 bytes past ifreq that the case pokes, copied bytewise since the
             // position need not be aligned.
             int32_t v;
             std::memcpy(&v, reinterpret_cast<const char*>(&st.parameterStruct.ifreq) + 8, 4);
             return v;
         }},
        {"curve window beyond the spectrum", kKkohaeS + offsetof(TKurvenStruct, iendadr), 514, 512,
         [](ProgramState& st) { return +st.KkohaeS.iendadr; }},
        {"negative curve cursor", kKkohaeS + offsetof(TKurvenStruct, icursli), -7, 0,
         [](ProgramState& st) { return +st.KkohaeS.icursli; }},
    };
    test::TempDir dir;
    auto source = std::make_unique<ProgramState>();
    // N = 1024 gives the bins 0 to 512. Values below, such as -3, must load as 0, and values
    // above, such as 513 or 100000, as 512.
    test::makeMeasurement(*source, 1024, 24);
    ASSERT_EQ(ladspeichmesserg(*source, 1, dir / "gut.cor"), kMessOk);
    const std::string valid = test::readAll(dir / "gut.cor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = valid;
        poke<int32_t>(file, c.offset, c.stored);
        test::writeAll(dir / "streu.cor", file);
        // A new state for each case, so a value limited earlier cannot pass for the result of this
        // load.
        auto st = std::make_unique<ProgramState>();
        ASSERT_EQ(ladspeichmesserg(*st, 0, dir / "streu.cor"), kMessOk);
        EXPECT_EQ(c.field(*st), c.loaded);
    }
}

// Zoom and stretch factors and three-point delays reach integer arithmetic
// when the file is shown and a cursor is set: extreme stored values load
// limited, and showing and evaluating them stays free of overflow.
TEST(MeasurementFileRejection, ZoomStretchAndThreePointDelaysAreLimited) {
    // Index 2 in the file order is KkkfS, the curve that is shown and given a cursor at the end of
    // this test.
    constexpr std::size_t kKkfS = offsetof(MessFileHeader, kurven) + 2 * sizeof(TKurvenStruct);
    constexpr std::size_t kResults = offsetof(MessFileHeader, ergebnisStruct);
    constexpr std::size_t kDelays = kResults + offsetof(TErgebnisStruct, ikkfdelt3pkt);
    struct Field {
        std::size_t offset;
        std::function<int32_t(const StoredMeasurement&)> loaded;
        int32_t low, high;  // the loaded range
    };
    // The reference keeps the lambda alive to the end of the test, so the accessors below may
    // capture it by reference.
    const auto& h = [](const StoredMeasurement& m) -> const MessFileHeader& { return m.header; };
    // Makes the accessor for delay i; i is captured by value because the accessor outlives this
    // call. The whole array is copied out bytewise, as the record need not be aligned.
    auto delay = [&](int i) {
        return [&h, i](const StoredMeasurement& m) {
            int32_t v[3];
            std::memcpy(v, h(m).ergebnisStruct.ikkfdelt3pkt, sizeof v);
            return v[i];
        };
    };
    // A zoom or stretch factor must be at least 1, and the stretch is at most 513, the number of
    // bins for N = 1024. The first two delays are bins from 0 to 512, while the third may be
    // negative, down to -512.
    const Field fields[] = {
        {kPara + offsetof(TParameterStruct, izoomkkf), [&](auto& m) { return +h(m).parameterStruct.izoomkkf; }, 1,
         kMaxCurveZoom},
        {kPara + offsetof(TParameterStruct, istauchkkf), [&](auto& m) { return +h(m).parameterStruct.istauchkkf; }, 1,
         513},
        {kPalaS + offsetof(TParameterStruct, izoomspec), [&](auto& m) { return +h(m).palaS.izoomspec; }, 1,
         kMaxCurveZoom},
        {kPalaS + offsetof(TParameterStruct, istauchspec), [&](auto& m) { return +h(m).palaS.istauchspec; }, 1, 513},
        {kKkfS + offsetof(TKurvenStruct, izoom), [&](auto& m) { return +h(m).kurven[2].izoom; }, 1, kMaxCurveZoom},
        {kKkohaeS + offsetof(TKurvenStruct, istauch), [&](auto& m) { return +h(m).kurven[7].istauch; }, 1, 513},
        {kDelays, delay(0), 0, 512},
        {kDelays + 4, delay(1), 0, 512},
        {kDelays + 8, delay(2), -512, 512},
    };
    test::TempDir dir;
    auto source = std::make_unique<ProgramState>();
    test::makeMeasurement(*source, 1024, 25);
    ASSERT_EQ(ladspeichmesserg(*source, 1, dir / "gut.cor"), kMessOk);
    const std::string valid = test::readAll(dir / "gut.cor");
    // Covers both ends of int32_t, where a sign change or a product overflows, the values -1 and 0
    // just below a factor of 1, and 100000, far above the 512 and 513 limits. All nine fields get
    // the value at once.
    for (int32_t stored : {INT32_MIN, -1, 0, 100000, INT32_MAX}) {
        SCOPED_TRACE(stored);
        std::string file = valid;
        for (const Field& f : fields) poke<int32_t>(file, f.offset, stored);
        StoredMeasurement m;
        // Decoding from memory shows the limited values before any view code has touched them.
        // Such files must be accepted, unlike those with a wrong length or count.
        ASSERT_EQ(decodeMeasurement(file.data(), file.size(), m), kMessOk);
        for (const Field& f : fields) {
            // Only the range is checked, so the choice of the value within it stays open to the
            // reader.
            EXPECT_GE(f.loaded(m), f.low) << f.offset;
            EXPECT_LE(f.loaded(m), f.high) << f.offset;
        }
        // Shown with its zoom-out step and a cursor set in every three-point phase.
        test::writeAll(dir / "extrem.cor", file);
        // The same bytes now take the full way through a file and openMeasurement, since the
        // limited values must also hold in the arithmetic that follows loading.
        auto st = std::make_unique<ProgramState>();
        ASSERT_EQ(openMeasurement(*st, dir / "extrem.cor"), kMessOk);
        for (uint8_t phase : {1, 2, 3}) {
            // The phase is set by hand before each pair of calls so that all three run on the
            // extreme delays. No result is compared: the calls themselves are the test, and a
            // signed overflow in them shows in a build that checks for it.
            st->parameterStruct.ucsteuer[steuer::kThreePointPhase] = phase;
            paraergeb(1, st->KkkfS.icurs, st->parameterStruct, st->ergebnisStruct, st->KkkfS);
            cursorberech(0, st->KkkfS, st->fkor.data());
        }
    }
}

}  // namespace
}  // namespace lc
