// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/device_recording.h"
#include "app/program_state.h"
#include "tests/support/recording_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "acq/measurement_setup.h"
#include "dialogs/velocity_tables.h"

namespace lc {
namespace {

TEST(DspNumber, ConvertsTheDeviceFormat) {
    struct Case {
        std::array<uint8_t, 4> bytes;
        float value;
    };
    // The first byte is the exponent, the second leads a signed fraction: 0x40 is 0.5, 0x60 is
    // 0.75, 0xC0 is -0.5 and 0x80 is -1. The value is the fraction times 2^(exponent - 127), so
    // 0x82 0x60 gives 0.75 * 8 = 6. The last row is an exception: the formula would give 0, yet
    // 1.0 is expected.
    const Case cases[] = {
        {{0x7F, 0x40, 0x00, 0x00}, 0.5f},  {{0x80, 0x40, 0x00, 0x00}, 1.0f}, {{0x7F, 0xC0, 0x00, 0x00}, -0.5f},
        {{0x7F, 0x80, 0x00, 0x00}, -1.0f}, {{0x82, 0x60, 0x00, 0x00}, 6.0f}, {{0x00, 0x00, 0x00, 0x00}, 0.0f},
        {{0x80, 0x00, 0x00, 0x00}, 1.0f},  // exponent 128 with no mantissa
    };
    for (const Case& c : cases) EXPECT_EQ(floDSPtoPC(c.bytes.data()), c.value) << c.value;
    // The array returned by pcToDsp is a temporary that lives until the end of the full
    // expression, so its data() pointer is still valid while floDSPtoPC reads it.
    for (float v : {3.14159f, -2.5e-7f, 1.0e12f, -7.0f, 123.456f}) EXPECT_FLOAT_EQ(floDSPtoPC(pcToDsp(v).data()), v);
}

TEST(RecordingIndex, UsedSlotsHaveADayAndAShortIndexEndsEmpty) {
    std::vector<uint8_t> index(kRecordingIndexBytes, 0);
    index[0] = 99;  // the count has no effect
    auto setSlot = [&](int i, uint8_t day) {
        // Slots are 22-byte records behind a 4-byte head. The year is stored low byte first: 2004
        // is 0x07D4, so 0xD4 goes before 0x07.
        uint8_t* r = &index[4 + i * 22];
        r[2] = day;
        r[3] = 3;
        r[4] = 2004 & 0xFF;
        r[5] = 2004 >> 8;
        r[7] = 45;
        r[8] = 7;
        r[9] = 9;
    };
    // A day from 1 to 31 marks a used slot: 5 and 31 pass, 32 and 200 do not, and slot 1 keeps day
    // 0 from the zero fill.
    setSlot(0, 5);
    setSlot(2, 31);
    setSlot(3, 32);
    setSlot(4, 200);
    auto slots = parseRecordingIndex(index.data(), index.size());
    EXPECT_TRUE(slots[0].used);
    EXPECT_FALSE(slots[1].used);
    EXPECT_TRUE(slots[2].used);
    EXPECT_FALSE(slots[3].used);
    EXPECT_FALSE(slots[4].used);
    EXPECT_EQ(slots[0].year, 2004);
    EXPECT_EQ(slots[0].hour, 9);
    EXPECT_EQ(slots[0].second, 45);
    // Only the first slot and a half fit into 40 bytes.
    auto shortSlots = parseRecordingIndex(index.data(), 40);
    EXPECT_TRUE(shortSlots[0].used);
    // Slot 2 starts at byte 4 + 2 * 22 = 48, past the 40 bytes given, so it must read as empty
    // although the same vector held a used slot above.
    EXPECT_FALSE(shortSlots[2].used);
    EXPECT_EQ(recordingFileName(3), "erhdsp03.kor");
    EXPECT_EQ(recordingFileName(25), "erhdsp25.kor");
}

TEST(RecordingTakeOver, HeaderAndSpectraBecomeTheMeasurement) {
    EXPECT_EQ(recordingSize(1024), 9338u);
    ProgramState st;
    // Needed before the take-over, because the diameters checked below come from the table in
    // st.idn.
    setBuiltinVelocityTable(st);
    st.parameterStruct.flaenge[0][0][0] = 150.0f;
    st.parameterStruct.frohrdn[0][0][0] = 125.0f;
    auto data = makeRecording(1024, 2);
    ASSERT_TRUE(takeOverRecording(st, data.data(), data.size(), false));
    const TParameterStruct& pa = st.parameterStruct;
    EXPECT_EQ(+pa.uiberechpkte, 1024u);
    EXPECT_EQ(+pa.uiberechd2, 512u);
    EXPECT_EQ(+pa.ucsteuer[steuer::kSectionCount], 2);
    EXPECT_EQ(+pa.ucsteuer[steuer::kCombination], 1);
    EXPECT_EQ(+pa.ucsteuer[steuer::kManualSampling], 1);
    EXPECT_EQ(+pa.ucsteuer[steuer::kSaveState], 2);
    EXPECT_EQ(+st.palaS.ucsteuer[steuer::kSaveState], 2);
    EXPECT_EQ(+pa.imittelungen, -3);
    EXPECT_FLOAT_EQ(pa.frechfreq, 4000.0f);
    EXPECT_EQ(+pa.crohrmat[1][2][0], 3);
    EXPECT_FLOAT_EQ(pa.frohrdn[2][2][0], float(st.idn[3]));
    EXPECT_FLOAT_EQ(pa.flaenge[1][2][0], 41.0f);
    EXPECT_EQ(+pa.irohrabschnitt[0], 3);
    // The one-section layout keeps its own diameter (lengths are copied whole).
    EXPECT_FLOAT_EQ(pa.frohrdn[0][0][0], 125.0f);
    // Half of 1024 points plus one gives 513 bins. The assertion stops the test here, since the
    // checks below index up to 512.
    ASSERT_EQ(st.fspec1.size(), 513u);
    // Each expected value is a factor times (bin + 1), with factors 1 to 4 for the four spectra,
    // so swapped spectra or a shift by one bin would show.
    EXPECT_FLOAT_EQ(st.fspec12real[0], 1.0f);
    EXPECT_FLOAT_EQ(st.fspec12imag[512], 2.0f * 513);
    EXPECT_FLOAT_EQ(st.fspec1[10], 3.0f * 11);
    EXPECT_FLOAT_EQ(st.fspec2[512], 4.0f * 513);
}

TEST(RecordingTakeOver, MaterialEightHasNoTableDiameterOnTheDevice) {
    ProgramState st;
    setBuiltinVelocityTable(st);
    auto data = makeRecording(256, 0, 8);
    // The same bytes are taken over twice and only the last argument differs: true must give 3333,
    // false must give entry 1 of the table.
    ASSERT_TRUE(takeOverRecording(st, data.data(), data.size(), true));
    EXPECT_FLOAT_EQ(st.parameterStruct.frohrdn[0][0][0], 3333.0f);
    ASSERT_TRUE(takeOverRecording(st, data.data(), data.size(), false));
    EXPECT_FLOAT_EQ(st.parameterStruct.frohrdn[0][0][0], float(st.idn[1]));
}

TEST(RecordingTakeOver, RefusesRecordingsItCannotHold) {
    ProgramState st;
    // A marker value, so that the check further down can tell whether a refused recording touched
    // the state.
    st.parameterStruct.uiberechpkte = 4096;
    // 1000 and 3000 are not powers of two; 128 is one, but lies below the 256 points accepted
    // elsewhere.
    for (uint16_t points : {0, 128, 1000, 3000}) {
        auto data = makeRecording(256, 0);
        reinterpret_cast<RecordingHeader*>(data.data())->uiberechpkte = points;
        EXPECT_FALSE(takeOverRecording(st, data.data(), data.size(), false)) << points;
    }
    auto data = makeRecording(32768, 0);
    EXPECT_EQ(data.size(), kRecordingBufferBytes);  // the largest recording fills the buffer exactly
    // The bytes are all there, but the length passed is one short, so the length must be checked
    // against the point count in the header. The full length is accepted at the end.
    EXPECT_FALSE(takeOverRecording(st, data.data(), data.size() - 1, false));
    EXPECT_FALSE(takeOverRecording(st, data.data(), 100, false));
    EXPECT_EQ(+st.parameterStruct.uiberechpkte, 4096u);  // nothing changed
    EXPECT_TRUE(takeOverRecording(st, data.data(), data.size(), false));
}

TEST(RecordingTakeOver, FromAFolder) {
    namespace fs = std::filesystem;
    const test::TempDir tmp("leakcorr-import");
    const fs::path& dir = tmp.path();
    auto data = makeRecording(512, 0);
    {
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the file is read below.
        std::ofstream(dir / "erhdsp00.kor", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        std::ofstream(dir / "short.kor", std::ios::binary).write(reinterpret_cast<const char*>(data.data()), 2000);
        std::ofstream(dir / "dest.cor");
    }
    ProgramState st;
    // The source is good here, so -2 can only stand for the destination that cannot be opened; the
    // -1 cases below have a good destination and a missing or cut source.
    EXPECT_EQ(filefromDisktoPC(st, 1, dir / "erhdsp00.kor", dir / "missing" / "dest.cor"), -2);
    EXPECT_EQ(filefromDisktoPC(st, 1, dir / "none.kor", dir / "dest.cor"), -1);
    EXPECT_EQ(filefromDisktoPC(st, 1, dir / "short.kor", dir / "dest.cor"), -1);
    EXPECT_EQ(filefromDisktoPC(st, 0, dir / "none.kor", dir / "dest.cor"), 0);  // only tests the destination
    EXPECT_EQ(filefromDisktoPC(st, 1, dir / "erhdsp00.kor", dir / "dest.cor"), 0);
    EXPECT_EQ(+st.parameterStruct.uiberechpkte, 512u);
}

}  // namespace
}  // namespace lc
