// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/program_state.h"
#include "files/measurement_file.h"
#include "files/measurement_layout.h"
#include "tests/support/measurement_fixture.h"
#include "tests/support/temp_dir.h"
#include "view/curve_layout.h"

namespace lc {
namespace {

using test::makeMeasurement;
using test::sameBytes;

// Loading must keep this value of the running program in both parameter blocks, whatever the file
// holds in that byte.
constexpr uint8_t kRunningBoardStatus = 3;

// The program that opens the file: its own board status, screen and pens; the
// view code has stacked its curves and a band is being entered.
std::unique_ptr<ProgramState> runningProgram() {
    auto st = std::make_unique<ProgramState>();
    st->parameterStruct.ucsteuer[steuer::kBoardStatus] = kRunningBoardStatus;
    screenLayout(st->scrachsStruct, 1024, 768, 271, 203, 16, 708);
    for (int i = 0; i < 8; ++i) {
        // The four number ranges do not overlap for i = 0 to 7 (100-107, 110-117, 120-127,
        // 200-207), so a load that mixes up two curves or two members shows in a comparison.
        TKurvenStruct& k = *test::curvesInFileOrder(*st, i);
        k.peku = 100 + i;
        k.peachs = 110 + i;
        k.pecu = 120 + i;
        k.brhi = 200 + i;
    }
    layoutStartCurves(*st);
    // Set after layoutStartCurves, which would otherwise overwrite it. The load has to bring back
    // the layout's own value in place of 77.
    st->KkkfS.iyb = 77;
    st->KkohaeS.uclire = 2;
    return st;
}

// A noise measurement of transform length n, written to `path`.
std::unique_ptr<ProgramState> writtenMeasurement(const std::filesystem::path& path, uint32_t n, uint32_t seed) {
    auto st = std::make_unique<ProgramState>();
    makeMeasurement(*st, n, seed);
    // Mode 1 writes and mode 0 reads. An EXPECT is used because ASSERT cannot leave a function
    // that returns a value; a failed write then also shows up in the calling test.
    EXPECT_EQ(ladspeichmesserg(*st, 1, path), kMessOk);
    return st;
}

// Bytes 1, 11 and 23 are the reader's; everything else must come back.
void expectLoadedParameters(const TParameterStruct& loaded, TParameterStruct saved) {
    EXPECT_EQ(loaded.ucsteuer[steuer::kRunState], 4);
    EXPECT_EQ(loaded.ucsteuer[steuer::kSaveState], 2);
    EXPECT_EQ(loaded.ucsteuer[steuer::kBoardStatus], kRunningBoardStatus);
    // `saved` is a copy, so the three bytes that loading sets can be put in here and the whole
    // record compared bytewise. The caller's state stays as it was.
    saved.ucsteuer[steuer::kRunState] = 4;
    saved.ucsteuer[steuer::kSaveState] = 2;
    saved.ucsteuer[steuer::kBoardStatus] = kRunningBoardStatus;
    EXPECT_TRUE(sameBytes(loaded, saved));
}

// The parameter is the transform length n, which also serves as the seed of the measurement.
class MeasurementRoundTrip : public ::testing::TestWithParam<uint32_t> {};

TEST_P(MeasurementRoundTrip, RestoresEveryStoredByte) {
    const uint32_t n = GetParam();
    test::TempDir dir;
    const auto path = dir / "messung.cor";
    auto saved = writtenMeasurement(path, n, n);
    const std::size_t m = n / 2 + 1;
    // The fixed part takes 7906 bytes, followed by four spectra of m floats, which is 16 bytes per
    // bin. For n = 256, m is 129 and the file has 7906 + 2064 = 9970 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 7906 + 16 * m);

    auto loaded = runningProgram();
    ASSERT_EQ(ladspeichmesserg(*loaded, 0, path), kMessOk);
    EXPECT_TRUE(sameBytes(loaded->messdatum, saved->messdatum));
    EXPECT_TRUE(sameBytes(loaded->zeitstart, saved->zeitstart));
    EXPECT_TRUE(sameBytes(loaded->zeitstop, saved->zeitstop));
    EXPECT_TRUE(sameBytes(loaded->speichdatum, saved->speichdatum));
    EXPECT_TRUE(sameBytes(loaded->zeitspeich, saved->zeitspeich));
    // Both parameter blocks go through the same check, since the reader sets its three bytes in
    // each of them.
    expectLoadedParameters(loaded->parameterStruct, saved->parameterStruct);
    expectLoadedParameters(loaded->palaS, saved->palaS);
    EXPECT_TRUE(sameBytes(loaded->ergebnisStruct, saved->ergebnisStruct));
    EXPECT_TRUE(sameBytes(loaded->erlaS, saved->erlaS));
    EXPECT_TRUE(sameBytes(loaded->MessprotokollStruct, saved->MessprotokollStruct));

    // Buffers follow the stored transform length; power spectra are floored.
    ASSERT_EQ(loaded->fspec1.size(), m);
    ASSERT_EQ(loaded->freal1.size(), n + 1);
    for (std::size_t i = 0; i < m; ++i) {
        // Only the two power spectra are raised to 1e-15; the real and imaginary parts of the
        // cross spectrum must come back unchanged, negative values and zeros included.
        EXPECT_EQ(loaded->fspec1[i], std::max(saved->fspec1[i], 1.0e-15f)) << i;
        EXPECT_EQ(loaded->fspec2[i], std::max(saved->fspec2[i], 1.0e-15f)) << i;
        EXPECT_EQ(loaded->fspec12real[i], saved->fspec12real[i]) << i;
        EXPECT_EQ(loaded->fspec12imag[i], saved->fspec12imag[i]) << i;
    }
    // These two bins make sure that the floor was really put to use: they fail if the measurement
    // holds larger values there, in which case the loop above would prove nothing about it.
    EXPECT_EQ(loaded->fspec1[0], 1.0e-15f);
    EXPECT_EQ(loaded->fspec2[2], 1.0e-15f);
}

// 256 and 131072 are the shortest and the longest transform the reader accepts; 128 and 262144 are
// refused as foreign in the rejection tests.
INSTANTIATE_TEST_SUITE_P(TransformLengths, MeasurementRoundTrip, ::testing::Values(256u, 4096u, 131072u));

TEST(MeasurementFile, RecordsLieAtTheirFileOffsets) {
    test::TempDir dir;
    const auto path = dir / "layout.cor";
    auto st = writtenMeasurement(path, 256, 7);
    const std::string file = test::readAll(path);
    ASSERT_EQ(file.size(), 9970u);

    // Compares a record with the file at a byte offset. The state is the one left by the save, so
    // anything the save itself changes in these records must have reached the file too.
    auto at = [&](std::size_t offset, const auto& record) {
        return std::memcmp(file.data() + offset, &record, sizeof record) == 0;
    };
    // The offsets are written out as numbers on purpose: taken from the structures, they would
    // move along with an accidental change of the layout, and files already stored would no longer
    // fit.
    EXPECT_TRUE(at(0, st->messdatum));
    EXPECT_TRUE(at(6, st->zeitstart));
    EXPECT_TRUE(at(22, st->zeitstop));
    EXPECT_TRUE(at(38, st->speichdatum));
    EXPECT_TRUE(at(44, st->zeitspeich));
    EXPECT_TRUE(at(60, st->parameterStruct));
    EXPECT_TRUE(at(977, st->palaS));
    EXPECT_TRUE(at(1894, st->ergebnisStruct));
    EXPECT_TRUE(at(2658, st->erlaS));
    EXPECT_TRUE(at(3422, st->MessprotokollStruct));
    // The eight curve records lie 194 bytes apart in the order of curvesInFileOrder, so they end
    // at 6354 + 8 * 194 = 7906, where the spectra begin.
    EXPECT_TRUE(at(6354, st->KgelbS));
    EXPECT_TRUE(at(6548, st->KgruenS));
    EXPECT_TRUE(at(6742, st->KkkfS));
    EXPECT_TRUE(at(6936, st->KtopS));
    EXPECT_TRUE(at(7130, st->Kspec1S));
    EXPECT_TRUE(at(7324, st->Kspec2S));
    EXPECT_TRUE(at(7518, st->KkreuzS));
    EXPECT_TRUE(at(7712, st->KkohaeS));
    // 129 bins of 4 bytes make 516 bytes per spectrum, so the four start at 7906, 8422, 8938 and
    // 9454 and end at 9970, the size checked above.
    const std::size_t m = 129;
    EXPECT_EQ(std::memcmp(file.data() + 7906, st->fspec1.data(), 4 * m), 0);
    EXPECT_EQ(std::memcmp(file.data() + 7906 + 4 * m, st->fspec2.data(), 4 * m), 0);
    EXPECT_EQ(std::memcmp(file.data() + 7906 + 8 * m, st->fspec12real.data(), 4 * m), 0);
    EXPECT_EQ(std::memcmp(file.data() + 7906 + 12 * m, st->fspec12imag.data(), 4 * m), 0);
}

TEST(MeasurementFile, CurvesGetTheStartLayoutAndTakeTheStoredViewState) {
    test::TempDir dir;
    const auto path = dir / "kurven.cor";
    auto saved = writtenMeasurement(path, 1024, 11);
    auto loaded = runningProgram();
    // The reference is copied before the load, which changes `loaded`. Laying it out again
    // replaces the 77 from runningProgram by the value the load must arrive at.
    auto layout = std::make_unique<ProgramState>(*loaded);
    layoutStartCurves(*layout);
    ASSERT_EQ(ladspeichmesserg(*loaded, 0, path), kMessOk);

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const TKurvenStruct& k = *test::curvesInFileOrder(*loaded, i);
        const TKurvenStruct& start = *test::curvesInFileOrder(*layout, i);
        const TKurvenStruct& stored = *test::curvesInFileOrder(*saved, i);
        // Layout, type bytes, pens and brush: this program's start layout.
        EXPECT_EQ(std::memcmp(&k, &start, offsetof(TKurvenStruct, izoom)), 0);
        // These two members lie behind izoom, outside the bytes compared above, and still belong
        // to the layout. The unary plus hands over a copy of the value, so no reference is bound
        // to a member of the record.
        EXPECT_EQ(+k.iaad, +start.iaad);
        EXPECT_EQ(+k.iead, +start.iead);
        // View state: the file's.
        EXPECT_EQ(std::memcmp(k.ifreq, stored.ifreq, sizeof k.ifreq), 0);
        EXPECT_EQ(+k.icurs, +stored.icurs);
        EXPECT_EQ(+k.icursli, +stored.icursli);
        // Curves 0 and 1 are KgelbS and KgruenS. Their stored window, stretch and zoom are dropped
        // on loading, unlike those of the other six curves.
        if (i < 2) {  // noise curves: the whole block at the fixed scale
            EXPECT_EQ(+k.ianfadr, 0);
            EXPECT_EQ(+k.iendadr, k.ixend - k.ixanf);
            EXPECT_EQ(+k.istauch, 1);
            EXPECT_EQ(+k.izoom, 1);
            // The factor scales a value of 2048 to iynul - 2. With iynul at 202 it is 200 / 2048,
            // about 0.098.
            EXPECT_FLOAT_EQ(+k.fnormfak, (k.iynul - 2) / 2048.0f);
        } else {
            // The other six curves keep the window, stretch, zoom and right cursor they were saved
            // with.
            EXPECT_EQ(+k.ianfadr, +stored.ianfadr);
            EXPECT_EQ(+k.iendadr, +stored.iendadr);
            EXPECT_EQ(+k.istauch, +stored.istauch);
            EXPECT_EQ(+k.izoom, +stored.izoom);
            EXPECT_EQ(+k.icursre, +stored.icursre);
        }
    }
    EXPECT_EQ(+loaded->KkkfS.iyb, +layout->KkkfS.iyb);  // the stacking is the view's again
    EXPECT_EQ(loaded->KkohaeS.uclire, 0);               // no half-entered band survives
}

TEST(MeasurementFile, SavingReplacesALongerFileWhole) {
    test::TempDir dir;
    const auto path = dir / "ueber.cor";
    // The first file has 16,114 bytes and the second 9970. Writing over the old file without
    // cutting it would leave the larger size.
    auto big = writtenMeasurement(path, 1024, 1);
    auto small = writtenMeasurement(path, 256, 2);
    EXPECT_EQ(std::filesystem::file_size(path), 9970u);

    auto loaded = runningProgram();
    ASSERT_EQ(ladspeichmesserg(*loaded, 0, path), kMessOk);
    // The stored length and the size of the spectra both have to come from the second measurement,
    // not from the first.
    EXPECT_EQ(+loaded->palaS.uiberechpkte, 256u);
    EXPECT_EQ(loaded->fspec12real.size(), 129u);
    EXPECT_TRUE(sameBytes(loaded->erlaS, small->erlaS));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(MeasurementFile, BytesAfterTheSpectraAreIgnored) {
    test::TempDir dir;
    const auto path = dir / "rest.cor";
    auto saved = writtenMeasurement(path, 256, 3);
    // The reader needs at least the bytes that the stored transform length calls for, and a longer
    // file is no error.
    test::writeAll(path, test::readAll(path) + std::string(5000, '\x7f'));
    auto loaded = runningProgram();
    ASSERT_EQ(ladspeichmesserg(*loaded, 0, path), kMessOk);
    EXPECT_TRUE(sameBytes(loaded->ergebnisStruct, saved->ergebnisStruct));
    // The imaginary part is the last spectrum in the file, so a reader that counted back from the
    // end would get the filler bytes here.
    EXPECT_EQ(loaded->fspec12imag, saved->fspec12imag);
}

// Parameters changed after the run: the spectra were made with palaS.
TEST(MeasurementFile, ChangedParametersKeepTheSamplingOfTheStoredRun) {
    struct Case {
        const char* name;
        uint32_t currentLength;
        float currentRate;
    };
    // Each case changes one thing against the stored run of 256 points at 4000: first the length
    // alone, then the rate alone.
    const Case cases[] = {{"longer transform", 1024, 4000.0f}, {"other rate", 256, 5000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto path = dir / "geaendert.cor";
        auto saved = std::make_unique<ProgramState>();
        makeMeasurement(*saved, 256, 5);
        std::mt19937 rng(9);
        // Only parameterStruct gets new values; palaS keeps those the spectra belong to. The two
        // single edits follow this call so that it cannot overwrite them.
        test::plausibleParameters(saved->parameterStruct, rng, c.currentLength);
        saved->parameterStruct.frechfreq = c.currentRate;
        saved->parameterStruct.flaenge[0][0][0] = 321.0f;
        ASSERT_EQ(ladspeichmesserg(*saved, 1, path), kMessOk);

        auto loaded = runningProgram();
        ASSERT_EQ(ladspeichmesserg(*loaded, 0, path), kMessOk);
        const TParameterStruct& pa = loaded->parameterStruct;
        // Length, half length, rate and correlation window come from palaS. Taking 1024 from
        // parameterStruct would describe 513 bins where the file holds 129.
        EXPECT_EQ(+pa.uiberechpkte, 256u);
        EXPECT_EQ(+pa.uiberechd2, 128u);
        EXPECT_EQ(+pa.frechfreq, 4000.0f);
        EXPECT_EQ(+pa.iendekkf, +saved->palaS.iendekkf);
        EXPECT_EQ(+pa.flaenge[0][0][0], 321.0f);  // the edited pipe data stay
        EXPECT_EQ(pa.ucsteuer[steuer::kSectionCount],
                  saved->parameterStruct.ucsteuer[steuer::kSectionCount]);  // and so do the options
        EXPECT_EQ(pa.ucsteuer[steuer::kKind], saved->parameterStruct.ucsteuer[steuer::kKind]);
        // After loading both blocks are equal, so palaS takes over the edited pipe data as well
        // and is no longer the block that was saved.
        EXPECT_TRUE(sameBytes(loaded->palaS, pa));
        EXPECT_EQ(loaded->fspec1.size(), 129u);
    }
}

TEST(MeasurementFile, NameCheckBeforeReading) {
    test::TempDir dir;
    // One byte is no measurement, but the name check does not look at the content, so these files
    // pass it.
    for (const char* name : {"a.cor", "B.COR", "mcor", "x.Cor"}) test::writeAll(dir / name, "x");
    std::filesystem::create_directory(dir / "ordner.cor");
    struct Case {
        std::filesystem::path path;
        int expected;
    };
    // What counts is the last three letters, in upper or lower case; "mcor" passes without a dot.
    // "a.co" does not exist either, yet it must give kMessBadName: the name is judged before the
    // file is looked for.
    const Case cases[] = {
        {dir / "a.cor", kMessOk},
        {dir / "B.COR", kMessOk},
        {dir / "mcor", kMessOk},
        {dir / "x.Cor", kMessOk},
        {dir / "a.co", kMessBadName},
        {"or", kMessBadName},
        {dir / "fehlt.cor", kMessCannotOpen},
        {dir / "ordner.cor", kMessCannotOpen},
    };
    for (const Case& c : cases) EXPECT_EQ(ladspeichname(0, c.path), c.expected) << c.path;
}

// A kill between preparing and writing must not leave an empty measurement.
TEST(MeasurementFile, PreparingToWriteCreatesNothingAndKeepsAnExistingFile) {
    test::TempDir dir;
    EXPECT_EQ(ladspeichname(1, dir / "neu.cor"), kMessOk);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    test::writeAll(dir / "alt.cor", "inhalt");
    EXPECT_EQ(ladspeichname(1, dir / "alt.cor"), kMessOk);
    EXPECT_EQ(test::readAll(dir / "alt.cor"), "inhalt");
    // Nothing is created, but a missing folder is still noticed at this point, before any data is
    // written.
    EXPECT_EQ(ladspeichname(1, dir / "kein" / "ordner.cor"), kMessCannotOpen);
}

TEST(MeasurementFile, FailedWritesAreReportedAndLeaveTheOldFile) {
    test::TempDir dir;
    const auto path = dir / "alt.cor";
    test::writeAll(path, "old content");
    auto st = std::make_unique<ProgramState>();
    makeMeasurement(*st, 512, 4);
    // palaS describes 512 points and so 257 bins. Saving has to compare the lengths first, or it
    // would read past the end of the shortened spectrum.
    st->fspec12imag.resize(100);  // fewer values than palaS describes
    EXPECT_EQ(ladspeichmesserg(*st, 1, path), kMessNoSpectra);
    EXPECT_EQ(test::readAll(path), "old content");

    // Restores the full spectra, so that the missing folder is the only cause left for the next
    // failure.
    makeMeasurement(*st, 512, 4);
    EXPECT_EQ(ladspeichmesserg(*st, 1, dir / "kein" / "ordner.cor"), kMessWriteFailed);
}

}  // namespace
}  // namespace lc
