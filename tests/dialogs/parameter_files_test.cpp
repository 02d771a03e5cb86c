// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "app/program_state.h"
#include "dialogs/parameter_files.h"
#include "tests/support/measurement_fixture.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

// Checks how a parameter set is saved and loaded: a file holds the 50 option bytes and then the
// raw four bytes of the manual frequency, 54 in all. ladspeichpara writes with 1 and reads with 0;
// writing stores every option byte, reading takes over only those in kParameterSetBytes and the
// frequency. A refused file leaves the record and the frequency as they were. Records are filled
// with noise first, so that a stray change shows. The last test covers loadStartParameterSets,
// which uses the same kind of files in the folder verzeichnis for parameterStruct.
bool isSetByte(int index) {
    for (int b : kParameterSetBytes)
        if (b == index) return true;
    return false;
}

// The lengths are given explicitly because option bytes may be zero, which would end a plain C
// string. The float is copied as it lies in memory, so the image has the byte order of the
// computer running the test.
std::string setImage(const uint8_t (&ucsteuer)[50], float freq) {
    std::string image(reinterpret_cast<const char*>(ucsteuer), 50);
    image.append(reinterpret_cast<const char*>(&freq), 4);
    return image;
}

TEST(ParameterFiles, WriteStoresTheOptionBytesAndTheManualFrequency) {
    test::TempDir dir;
    auto st = std::make_unique<ProgramState>();
    std::mt19937 rng(1);
    test::fillNoise(st->paS, rng);
    st->freqmanuell = 1234.5f;
    const auto path = dir / kIndividualParameterFile;
    ASSERT_EQ(ladspeichpara(*st, 1, path, st->paS), kParaOk);
    EXPECT_EQ(test::readAll(path), setImage(st->paS.ucsteuer, 1234.5f));

    // Writing again replaces the file, also a longer one.
    test::writeAll(path, std::string(80, 'x'));
    // The file of 80 characters must shrink to 54 bytes; writing over it without emptying it would
    // leave 26 old ones at the end.
    ASSERT_EQ(ladspeichpara(*st, 1, path, st->paS), kParaOk);
    EXPECT_EQ(test::readAll(path).size(), kParameterFileBytes);
}

TEST(ParameterFiles, ReadTakesOverOnlyTheTenSetBytes) {
    test::TempDir dir;
    const auto path = dir / kStandardParameterFile;
    uint8_t stored[50];
    for (int i = 0; i < 50; ++i) stored[i] = static_cast<uint8_t>(100 + i);
    // Odd indices get 1, even ones 0. The other bytes keep 100 to 149, and the read must neither
    // store nor refuse them.
    for (int b : kParameterSetBytes) stored[b] = b % 2;  // codes every set byte allows
    // A longer file is read for its first 54 bytes.
    test::writeAll(path, setImage(stored, 2500.0f) + "tail");

    auto st = std::make_unique<ProgramState>();
    std::mt19937 rng(2);
    test::fillNoise(st->paS, rng);
    const TParameterStruct before = st->paS;
    ASSERT_EQ(ladspeichpara(*st, 0, path, st->paS), kParaOk);
    EXPECT_EQ(st->freqmanuell, 2500.0f);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(st->paS.ucsteuer[i], isSetByte(i) ? stored[i] : before.ucsteuer[i]);
    }
    // Nothing outside the option bytes moves.
    TParameterStruct expected = before;
    // The option bytes were compared above, so taking them over here leaves only the rest of the
    // record to differ.
    std::memcpy(expected.ucsteuer, st->paS.ucsteuer, 50);
    EXPECT_TRUE(test::sameBytes(st->paS, expected));
}

TEST(ParameterFiles, ShortDamagedAndMissingFilesChangeNothing) {
    test::TempDir dir;
    auto st = std::make_unique<ProgramState>();
    std::mt19937 rng(3);
    test::fillNoise(st->paS, rng);
    st->freqmanuell = 777.0f;
    const TParameterStruct before = st->paS;
    struct Case {
        const char* name;
        std::size_t bytes;
    };
    // 50 bytes hold all options but no frequency, and 53 end inside it; neither may be taken over
    // in part.
    for (const Case c : {Case{"empty", 0}, Case{"options only", 50}, Case{"one byte short", 53}}) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "kurz.dat";
        test::writeAll(path, std::string(c.bytes, '\x01'));
        EXPECT_EQ(ladspeichpara(*st, 0, path, st->paS), kParaTooShort);
        EXPECT_TRUE(test::sameBytes(st->paS, before));
        EXPECT_EQ(st->freqmanuell, 777.0f);
    }
    // Codes outside their choices, or a frequency that is no number.
    auto damaged = [](int index, uint8_t code, float freq) {
        // Everything else is zero and therefore allowed, so only the one code or the frequency can
        // cause the refusal.
        uint8_t bytes[50] = {};
        bytes[index] = code;
        return setImage(bytes, freq);
    };
    const std::string damagedSets[] = {damaged(6, 3, 1000.0f),  damaged(3, 200, 1000.0f), damaged(27, 3, 1000.0f),
                                       damaged(38, 2, 1000.0f), damaged(0, 0, NAN),       damaged(0, 0, INFINITY)};
    for (const std::string& image : damagedSets) {
        test::writeAll(dir / "kaputt.dat", image);
        EXPECT_EQ(ladspeichpara(*st, 0, dir / "kaputt.dat", st->paS), kParaDamaged);
        EXPECT_TRUE(test::sameBytes(st->paS, before));
        EXPECT_EQ(st->freqmanuell, 777.0f);
    }
    EXPECT_EQ(ladspeichpara(*st, 0, dir / "fehlt.dat", st->paS), kParaCannotOpen);
    // A folder counts as a file that cannot be opened, not as one too short.
    EXPECT_EQ(ladspeichpara(*st, 0, dir.path(), st->paS), kParaCannotOpen);
    EXPECT_TRUE(test::sameBytes(st->paS, before));
    EXPECT_EQ(ladspeichpara(*st, 1, dir / "kein" / "ordner.dat", st->paS), kParaWriteFailed);
}

TEST(ParameterFiles, StartUpWritesMissingSetsAndLoadsTheIndividualOne) {
    test::TempDir dir;
    auto st = std::make_unique<ProgramState>();
    st->verzeichnis = dir.path().string();
    st->parameterStruct.ucsteuer[steuer::kSuppression] = 2;
    // With 0 here, the 1 expected after the call must come from the call itself.
    st->parameterStruct.ucsteuer[steuer::kParameterSet] = 0;
    st->freqmanuell = 3000.0f;
    EXPECT_EQ(loadStartParameterSets(*st, *st), kParaOk);
    const std::string standard = test::readAll(dir / kStandardParameterFile);
    const std::string individual = test::readAll(dir / kIndividualParameterFile);
    ASSERT_EQ(standard.size(), kParameterFileBytes);
    ASSERT_EQ(individual.size(), kParameterFileBytes);
    EXPECT_EQ(standard[17], 0);
    EXPECT_EQ(individual[17], 1);
    EXPECT_EQ(standard[9], 2);
    EXPECT_EQ(st->parameterStruct.ucsteuer[steuer::kParameterSet], 1);  // the program starts with the individual set

    // Present files are not rewritten; the individual set's choices win.
    uint8_t stored[50] = {};
    stored[9] = 1;
    stored[17] = 1;
    test::writeAll(dir / kIndividualParameterFile, setImage(stored, 6000.0f));
    // The section count is not part of a set: the stored image holds 0 for it, yet the 2 must
    // survive.
    st->parameterStruct.ucsteuer[steuer::kSectionCount] = 2;
    EXPECT_EQ(loadStartParameterSets(*st, *st), kParaOk);
    EXPECT_EQ(test::readAll(dir / kStandardParameterFile), standard);
    EXPECT_EQ(st->parameterStruct.ucsteuer[steuer::kSuppression], 1);
    EXPECT_EQ(st->parameterStruct.ucsteuer[steuer::kSectionCount], 2);
    EXPECT_EQ(st->freqmanuell, 6000.0f);
}

}  // namespace
}  // namespace lc
