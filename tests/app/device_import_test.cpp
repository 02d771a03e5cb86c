// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/device_import.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "app/measurement_io.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "files/measurement_file.h"
#include "tests/support/recording_fixture.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

// The handheld's flash files behind Devstore's plain exports, with faults.
struct FakeDevice {
    // Contents by file name. The callbacks look them up at call time, so a test may change them
    // after calls().
    std::map<std::string, std::vector<uint8_t>> files;
    // Without an entry in failingReads the error is permanent.
    std::map<std::string, int32_t> readError;           // a read of this file fails with the code
    std::map<std::string, int> failingReads;            // ... only for its next n whole-file reads
    // The flipped byte lies at 1500 plus the read number, so two damaged reads of one file differ
    // from each other as well as from the sound bytes. Reads of 2000 bytes or fewer stay
    // undamaged, which keeps the offset inside the buffer.
    std::map<std::string, std::set<int>> corruptReads;  // whole-file reads (from 0) with a flipped byte
    std::set<std::string> withCrc;                      // files whose directory entry has a valid CRC
    // Counts over the life of the device; opening a file again does not reset it, so read numbers
    // run on across retries.
    std::map<std::string, int> wholeReads;
    bool reachable = true;
    // Logs names in call order, including files that do not exist, so a test can prove that a slot
    // was not asked for.
    std::vector<std::string> opened;
    // Empty while no file is open.
    std::string current;
    std::size_t position = 0;

    // The lambdas capture this, so the device must stay in place and outlive the returned calls.
    DevstoreCalls calls() {
        DevstoreCalls c;
        c.serialPort = [this](uint8_t*) -> uint8_t { return reachable; };
        c.openBus = [this]() -> uint8_t { return reachable; };
        c.closeBus = []() -> uint8_t { return 1; };
        c.open = [this](const char* name) -> uint8_t {
            opened.push_back(name);
            if (!files.count(name)) return 0;
            current = name;
            position = 0;
            return 1;
        };
        c.read = [this](uint8_t* buffer, uint32_t length) -> int32_t {
            if (current.empty()) return -3;
            // Only a whole-file read checks the CRC, as Devstore does.
            const bool whole = length > 6;
            // Reads of up to 6 bytes get number -1, which none of the planned fault sets contains,
            // so they neither fail nor use up a fault.
            const int number = whole ? wholeReads[current]++ : -1;
            if (whole && readError.count(current)) {
                // With an entry n the next n whole reads fail and later ones succeed. A failed
                // read has already been counted in wholeReads and leaves the position where it
                // was.
                auto failing = failingReads.find(current);
                if (failing == failingReads.end()) return readError[current];
                if (failing->second > 0) {
                    --failing->second;
                    return readError[current];
                }
            }
            const auto& f = files[current];
            // Capped at what is left, so a truncated file returns fewer bytes than asked, and 0 at
            // its end.
            std::size_t n = std::min<std::size_t>(length, f.size() - position);
            std::memcpy(buffer, f.data() + position, n);
            // A frame damaged on the line that its check byte let through.
            if (corruptReads[current].count(number) && n > 2000) buffer[1500 + number] ^= 0x10;
            // Successive reads continue where the last one ended; open() starts again from 0.
            position += n;
            return int32_t(n);
        };
        c.close = [this]() -> uint8_t {
            current.clear();
            return 1;
        };
        c.crcValid = [this](const char* name) { return withCrc.count(name) > 0; };
        return c;
    }
};

class DeviceImportTest : public ::testing::Test {
protected:
    // Builds a started program that shows an unsaved measurement. The import works in this same
    // state, so the values set here are the marks by which expectStateRestored() recognises it
    // afterwards.
    void SetUp() override {
        fs::create_directories(dir_ / "medium");
        prepareHeadlessState(st_);
        init(st_, dir_);
        finishStartup(st_);
        st_.parameterStruct.ucsteuer[steuer::kSaveState] = 0;  // an unsaved run is shown
        st_.parameterStruct.ucsteuer[steuer::kRunState] = 3;
        st_.FileName = (dir_ / "lindenweg.cor").string();
        // Taken after startup has filled the parameters, as the reference for the restored length.
        shownLength_ = st_.parameterStruct.flaenge[0][0][0];
    }
    void expectStateRestored() {
        EXPECT_EQ(+st_.parameterStruct.ucsteuer[steuer::kSaveState], 0);
        EXPECT_EQ(+st_.parameterStruct.ucsteuer[steuer::kRunState], 3);
        // palaS holds parameters of its own, and its save state has to match as well.
        EXPECT_EQ(+st_.palaS.ucsteuer[steuer::kSaveState], 0);
        EXPECT_FLOAT_EQ(st_.parameterStruct.flaenge[0][0][0], shownLength_);
        // The shown measurement keeps its own file name, not that of its copy.
        EXPECT_EQ(st_.FileName, (dir_ / "lindenweg.cor").string());
        // The copy stays beside what was imported; with nothing imported it goes.
        const bool imported = fs::is_directory(dir_ / "Vantor") &&
                              std::any_of(fs::directory_iterator(dir_ / "Vantor"), fs::directory_iterator(),
                                          [](const fs::directory_entry& e) { return e.path().extension() == ".cor"; });
        // The is_directory test above comes first because a directory_iterator throws on a missing
        // folder. The copy must exist exactly when Vantor holds at least one .cor file.
        EXPECT_EQ(fs::exists(dir_ / "cwtmp.cor"), imported);
    }

    // Needs the medium folder that SetUp() creates. The temporary stream closes at the end of the
    // statement, so the file is complete on return.
    void writeMedium(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ / "medium" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path vantor(const std::string& name) const { return dir_ / "Vantor" / name; }

    // Must stay declared before dir_, which is initialised from it; members are initialised in
    // declaration order and destroyed in reverse.
    const test::TempDir tmp_{"leakcorr-import-walk"};
    const fs::path dir_ = tmp_.path();
    ProgramState st_;
    float shownLength_ = 0;
};

TEST_F(DeviceImportTest, ImportsUsedSlotsFromTheDeviceAndRestoresTheState) {
    FakeDevice device;
    // Each pair is a slot number and the second of its start time; the rest of the date is the
    // same for all slots. Slot 1 is left unused.
    device.files["erhuedsp.kor"] = makeIndex({{0, 45}, {2, 46}});
    device.files["erhdsp00.kor"] = makeRecording(1024, 0);
    device.files["erhdsp02.kor"] = makeRecording(512, 1);
    auto calls = device.calls();
    ImportReport r = importDeviceRecordings(st_, &calls, {});
    EXPECT_EQ(r.code1, 0);
    // On success code2 is not an error code but some value from 0 up.
    EXPECT_GE(r.code2, 0);
    ASSERT_EQ(r.recordings.size(), 2u);
    // An unused slot must not even be opened.
    EXPECT_EQ(std::count(device.opened.begin(), device.opened.end(), "erhdsp01.kor"), 0);
    EXPECT_TRUE(fs::exists(vantor("HA_05-03-2004_09-07-45.cor")));
    EXPECT_TRUE(fs::exists(vantor("HA_05-03-2004_09-07-46.cor")));
    // A copy of the index is stored beside the measurements.
    EXPECT_EQ(fs::file_size(vantor("erhuedsp.kor")), kRecordingIndexBytes);
    expectStateRestored();

    // The stored files hold the evaluated recordings: read back, they give the same result.
    ProgramState back;
    // A separate state ensures that the values come from the file and not from what the import
    // left in st_.
    prepareHeadlessState(back);
    ASSERT_EQ(openMeasurement(back, vantor("HA_05-03-2004_09-07-46.cor")), kMessOk);
    EXPECT_EQ(+back.parameterStruct.uiberechpkte, 512u);
    EXPECT_EQ(+back.parameterStruct.ucsteuer[steuer::kSectionCount], 1);
    EXPECT_EQ(+back.messdatum.da_year, 2004);
    // The start time comes from the index slot, where second 46 was set.
    EXPECT_EQ(+back.zeitstart.isec, 46);
    EXPECT_EQ(back.MessprotokollStruct.cne1[0], 0);
    ProgramState again;
    prepareHeadlessState(again);
    ASSERT_EQ(openMeasurement(again, vantor("HA_05-03-2004_09-07-46.cor")), kMessOk);
    // One value is compared first for a readable failure; the memcmp then covers the whole result
    // struct.
    EXPECT_EQ(+again.ergebnisStruct.ikkfdelth[0][0], +back.ergebnisStruct.ikkfdelth[0][0]);
    EXPECT_EQ(std::memcmp(&again.ergebnisStruct, &back.ergebnisStruct, sizeof back.ergebnisStruct), 0);
}

TEST_F(DeviceImportTest, SameSecondKeepsBothAndAReimportOverwrites) {
    FakeDevice device;
    // Both slots start in second 45 and would give the same name. The year 99 goes into the name
    // as it stands, without a century.
    device.files["erhuedsp.kor"] = makeIndex({{0, 45}, {1, 45}}, 99);
    device.files["erhdsp00.kor"] = makeRecording(256, 0);
    device.files["erhdsp01.kor"] = makeRecording(512, 0);
    auto calls = device.calls();
    ImportReport r = importDeviceRecordings(st_, &calls, {});
    ASSERT_EQ(r.recordings.size(), 2u);
    EXPECT_EQ(r.recordings[0].destination, vantor("HA_05-03-99_09-07-45.cor"));
    EXPECT_EQ(r.recordings[1].destination, vantor("HA_05-03-99_09-07-45_2.cor"));
    // The suffix separates recordings within one import, not between imports: a second run arrives
    // at the same two names and replaces the files instead of adding a _3.
    importDeviceRecordings(st_, &calls, {});
    std::size_t files = std::distance(fs::directory_iterator(dir_ / "Vantor"), fs::directory_iterator());
    EXPECT_EQ(files, 3u);  // two measurements and the index copy
}

TEST_F(DeviceImportTest, DeviceErrorsStopTheWalkWithTheirCodes) {
    struct Case {
        int32_t readError;
        int32_t code1, code2;
    };
    // code1 -6 says that a recording could not be read, and code2 passes on the device's own
    // error.
    for (Case c : {Case{-1, -6, -1}, Case{-6, -6, -6}, Case{-4, -6, -4}}) {
        FakeDevice device;
        device.files["erhuedsp.kor"] = makeIndex({{0, 1}, {1, 2}, {2, 3}});
        device.files["erhdsp00.kor"] = makeRecording(256, 0);
        device.files["erhdsp01.kor"] = makeRecording(256, 0);
        device.files["erhdsp02.kor"] = makeRecording(256, 0);
        device.readError["erhdsp01.kor"] = c.readError;
        auto calls = device.calls();
        ImportReport r = importDeviceRecordings(st_, &calls, {});
        EXPECT_EQ(r.code1, c.code1);
        EXPECT_EQ(r.code2, c.code2);
        // The walk ends at the failed slot 1: that slot is reported, slot 2 is not attempted, and
        // the file of slot 0 stays.
        ASSERT_EQ(r.recordings.size(), 2u);
        EXPECT_GT(fs::file_size(r.recordings[0].destination), 0u);
        // The failed one names no file and leaves none.
        EXPECT_TRUE(r.recordings[1].destination.empty());
        EXPECT_FALSE(fs::exists(vantor("HA_05-03-2004_09-07-02.cor")));
        EXPECT_EQ(r.recordings[1].reads, c.readError == -6 ? 1 : kImportReadAttempts);  // a cancel is not retried
        EXPECT_NE(importMessage(st_, r).find("erhdsp01.kor"), std::string::npos);
        expectStateRestored();
    }
}

// A lost frame fails one read; the index and each recording are read again
// from their start before the import gives up.
TEST_F(DeviceImportTest, ReadsThatFailOnceAreTriedAgain) {
    FakeDevice device;
    device.files["erhuedsp.kor"] = makeIndex({{0, 1}, {1, 2}});
    device.files["erhdsp00.kor"] = makeRecording(256, 0);
    device.files["erhdsp01.kor"] = makeRecording(512, 1);
    // A valid CRC lets one good read suffice, so the read counts below show the retries alone. The
    // index has no CRC here, so besides its failed reads it still needs two that agree.
    device.withCrc = {"erhdsp00.kor", "erhdsp01.kor"};
    for (const char* name : {"erhuedsp.kor", "erhdsp01.kor"}) {
        device.readError[name] = -4;
        // Leaves exactly the last permitted attempt to succeed.
        device.failingReads[name] = kImportReadAttempts - 1;
    }
    auto calls = device.calls();
    ImportReport r = importDeviceRecordings(st_, &calls, {});
    EXPECT_EQ(r.code1, 0);
    EXPECT_GE(r.code2, 0);
    ASSERT_EQ(r.recordings.size(), 2u);
    EXPECT_EQ(r.recordings[0].reads, 1);
    EXPECT_EQ(r.recordings[1].reads, kImportReadAttempts);
    for (const auto& rec : r.recordings) {
        EXPECT_TRUE(rec.written);
        EXPECT_TRUE(rec.crcChecked);
    }
    expectStateRestored();
}

// The bus checks a frame with one byte only: a recording without a valid CRC
// is taken only when two reads agree, and the report says it had no CRC.
TEST_F(DeviceImportTest, RecordingsWithoutACrcAreTakenWhenTwoReadsAgree) {
    const auto recording = makeRecording(1024, 0);
    // Builds a new device for each run so that read numbers start at 0 again and match the numbers
    // in corrupt.
    auto importWith = [&](std::set<int> corrupt, bool crc) {
        FakeDevice device;
        device.files["erhuedsp.kor"] = makeIndex({{0, 1}});
        device.files["erhdsp00.kor"] = recording;
        device.corruptReads["erhdsp00.kor"] = corrupt;
        if (crc) device.withCrc = {"erhdsp00.kor"};
        auto calls = device.calls();
        return importDeviceRecordings(st_, &calls, {});
    };
    const fs::path file = vantor("HA_05-03-2004_09-07-01.cor");
    ImportReport clean = importWith({}, false);
    ASSERT_EQ(clean.recordings.size(), 1u);
    EXPECT_FALSE(clean.recordings[0].crcChecked);
    EXPECT_EQ(clean.recordings[0].reads, 2);
    ASSERT_TRUE(clean.recordings[0].written);
    // The undamaged import serves as the reference; it is loaded now because the loop below
    // deletes the file.
    ProgramState expected;
    prepareHeadlessState(expected);
    ASSERT_EQ(openMeasurement(expected, file), kMessOk);

    struct Case {
        const char* name;
        std::set<int> corrupt;
        bool crc;
        int reads;
        int32_t result;
    };
    // With read 0 damaged, reads 0 and 1 differ and read 2 agrees with read 1; with read 1
    // damaged, reads 0 and 2 agree. With all three damaged, the flips lie at bytes 1500, 1501 and
    // 1502, so no pair agrees.
    const Case cases[] = {
        {"first read damaged, the third decides", {0}, false, 3, 0},
        {"second read damaged, the third decides", {1}, false, 3, 0},
        {"every read damaged differently", {0, 1, 2}, false, 3, kReadsDisagree},
        {"a valid CRC needs one read", {}, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a file from the run before could pass for the result of this one.
        fs::remove(file);
        ImportReport r = importWith(c.corrupt, c.crc);
        ASSERT_EQ(r.recordings.size(), 1u);
        EXPECT_EQ(r.recordings[0].reads, c.reads);
        EXPECT_EQ(r.recordings[0].result, c.result);
        EXPECT_EQ(r.recordings[0].crcChecked, c.crc);
        // The recording keeps the precise reason in result, while code2 reports the disagreement
        // as -4, the same value as a failed device read.
        if (c.result != 0) {
            EXPECT_EQ(r.code1, -6);
            EXPECT_EQ(r.code2, -4);
            EXPECT_FALSE(fs::exists(file));
            continue;
        }
        ProgramState got;
        prepareHeadlessState(got);
        ASSERT_EQ(openMeasurement(got, file), kMessOk);
        // Equal spectra show that the damaged read was not the one stored.
        EXPECT_EQ(got.fspec12real, expected.fspec12real);
        EXPECT_EQ(got.fspec1, expected.fspec1);
    }
}

// A re-import that fails at a recording keeps the file of the last import.
TEST_F(DeviceImportTest, AFailedRecordingKeepsTheFileOfTheLastImport) {
    FakeDevice device;
    device.files["erhuedsp.kor"] = makeIndex({{0, 1}});
    device.files["erhdsp00.kor"] = makeRecording(256, 0);
    auto calls = device.calls();
    // at() throws if nothing was imported, where operator[] would be undefined.
    ASSERT_TRUE(importDeviceRecordings(st_, &calls, {}).recordings.at(0).written);
    const fs::path file = vantor("HA_05-03-2004_09-07-01.cor");
    const auto size = fs::file_size(file);
    device.readError["erhdsp00.kor"] = -1;
    ImportReport r = importDeviceRecordings(st_, &calls, {});
    ASSERT_EQ(r.recordings.size(), 1u);
    // The device's -1 appears as -7 in the recording's result.
    EXPECT_EQ(r.recordings[0].result, -7);
    EXPECT_TRUE(r.recordings[0].destination.empty());
    // The failed run must leave the earlier file in place, so a recording may replace it only once
    // it has been read completely.
    EXPECT_EQ(fs::file_size(file), size);
    std::size_t files = std::distance(fs::directory_iterator(dir_ / "Vantor"), fs::directory_iterator());
    EXPECT_EQ(files, 2u);  // the measurement and the index copy, no scratch file
}

TEST_F(DeviceImportTest, IndexErrorsAndMissingRecordings) {
    FakeDevice device;
    // The callbacks see later changes to device, so one set of calls serves all three stages: no
    // index, an unreadable index, and an index naming a missing recording.
    auto calls = device.calls();
    ImportReport r = importDeviceRecordings(st_, &calls, {});
    // code1 tells the stage: -3 when the index cannot be opened, -4 when it cannot be read, -5
    // when a recording cannot be opened, -6 when one cannot be read or used.
    EXPECT_EQ(r.code1, -3);
    EXPECT_NE(importMessage(st_, r).find("erhuedsp.kor"), std::string::npos);

    device.files["erhuedsp.kor"] = makeIndex({{0, 1}});
    device.readError["erhuedsp.kor"] = -6;
    r = importDeviceRecordings(st_, &calls, {});
    EXPECT_EQ(r.code1, -4);
    EXPECT_EQ(r.code2, -6);

    device.readError.clear();
    r = importDeviceRecordings(st_, &calls, {});  // erhdsp00.kor is not on the device
    EXPECT_EQ(r.code1, -5);
    EXPECT_EQ(r.code2, 0);
    expectStateRestored();
}

TEST_F(DeviceImportTest, RecordingThisProgramCannotHoldIsRefused) {
    FakeDevice device;
    device.files["erhuedsp.kor"] = makeIndex({{0, 1}});
    auto big = makeRecording(256, 0);
    // Changes just the point count in the header; the data behind it remains that of 256 points,
    // so header and length contradict each other.
    reinterpret_cast<RecordingHeader*>(big.data())->uiberechpkte = 65535;
    device.files["erhdsp00.kor"] = big;
    auto calls = device.calls();
    ImportReport r = importDeviceRecordings(st_, &calls, {});
    EXPECT_EQ(r.code1, -6);
    EXPECT_EQ(r.code2, -2);  // file inconsistent
    auto shortFile = makeRecording(1024, 0);
    // The header still announces 1024 points, but the data ends early.
    shortFile.resize(5000);
    device.files["erhdsp00.kor"] = shortFile;
    r = importDeviceRecordings(st_, &calls, {});
    EXPECT_EQ(r.code2, -2);
    expectStateRestored();
}

TEST_F(DeviceImportTest, WithoutTheDeviceTheFolderIsUsed) {
    // Slots 0 and 3 are used, so the walk through the folder has to skip the gap between them as
    // it does on the device.
    writeMedium("erhuedsp.kor", makeIndex({{0, 10}, {3, 13}}));
    writeMedium("erhdsp00.kor", makeRecording(256, 0));
    writeMedium("erhdsp03.kor", makeRecording(256, 2));
    FakeDevice device;
    // Both the serial port and the bus now answer 0, which sends the import to the folder.
    device.reachable = false;
    auto calls = device.calls();
    ImportReport r = importDeviceRecordings(st_, &calls, dir_ / "medium");
    EXPECT_EQ(r.code1, -1);  // tells the user the device did not answer
    EXPECT_TRUE(r.fromFolder);
    ASSERT_EQ(r.recordings.size(), 2u);
    EXPECT_TRUE(r.recordings[1].written);
    EXPECT_GT(fs::file_size(vantor("HA_05-03-2004_09-07-13.cor")), 0u);
    expectStateRestored();
}

TEST_F(DeviceImportTest, NothingImportedLeavesNothingBehindAndSaysWhy) {
    struct Case {
        const char* name;
        bool folder;  // a folder without the device's files is chosen
        const char* words;
    };
    const Case cases[] = {
        {"no device, no folder", false, "Das Gerät antwortet nicht; es wurde nichts importiert."},
        {"no device, an empty folder", true, "Im gewählten Ordner liegt kein Verzeichnis der Aufnahmen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir_ / "empty");
        // A null calls pointer stands for no device, and an empty path for no chosen folder.
        ImportReport r = importDeviceRecordings(st_, nullptr, c.folder ? dir_ / "empty" : fs::path());
        EXPECT_EQ(r.code1, -1);
        EXPECT_EQ(r.code2, 0);
        EXPECT_TRUE(r.recordings.empty());
        EXPECT_TRUE(importFailed(r));
        // The target folder must not be left behind when no recording was found.
        EXPECT_FALSE(fs::exists(dir_ / "Vantor"));
        EXPECT_FALSE(fs::exists(dir_ / "cwtmp.cor"));
        // Words first, then the folder, then the codes.
        const std::string message = importMessage(st_, r);
        // rfind with position 0 tries just the start of the text, so this checks that the message
        // begins with these words.
        EXPECT_EQ(message.rfind(c.words, 0), 0u) << message;
        EXPECT_EQ(message.find((dir_ / "empty").string()) != std::string::npos, c.folder) << message;
        EXPECT_NE(message.find("\n\ncode1  :   -1\n\ncode2  :   0"), std::string::npos) << message;
        expectStateRestored();
    }
    // Earlier imports in the Vantor folder stay.
    fs::create_directories(dir_ / "Vantor");
    std::ofstream(dir_ / "Vantor" / "HA_05-03-2004_09-07-13.cor") << "earlier";
    // This import also finds nothing, but now the folder existed before, so the cleanup must not
    // take it or its contents away.
    importDeviceRecordings(st_, nullptr, {});
    EXPECT_TRUE(fs::exists(dir_ / "Vantor" / "HA_05-03-2004_09-07-13.cor"));
}

TEST_F(DeviceImportTest, NothingIsImportedWhenTheShownMeasurementCannotBeSaved) {
    FakeDevice device;
    device.files["erhuedsp.kor"] = makeIndex({{0, 45}});
    device.files["erhdsp00.kor"] = makeRecording(256, 0);
    auto calls = device.calls();
    // The import first saves the shown measurement to the start folder, to be able to restore it.
    // With the folder missing that save fails, and the import has to stop before it touches
    // anything.
    st_.startverzeichnis = (dir_ / "removed").string();  // the start folder is gone
    // Differs from the length set at startup, so a state reloaded from elsewhere would show.
    st_.parameterStruct.flaenge[0][0][0] = 77.5f;
    ImportReport r = importDeviceRecordings(st_, &calls, dir_ / "medium");
    EXPECT_NE(r.backupResult, kMessOk);
    EXPECT_TRUE(r.recordings.empty());
    EXPECT_TRUE(device.opened.empty());  // the device was not asked
    EXPECT_FLOAT_EQ(st_.parameterStruct.flaenge[0][0][0], 77.5f);
    EXPECT_EQ(+st_.parameterStruct.ucsteuer[steuer::kSaveState], 0);
    EXPECT_EQ(+st_.parameterStruct.ucsteuer[steuer::kRunState], 3);
    EXPECT_FALSE(fs::exists(dir_ / "removed"));
}

TEST_F(DeviceImportTest, ShortIndexAndImpossibleDatesStillGiveFiles) {
    auto index = makeIndex({{0, 5}});
    // Slots start at byte 4; the month is byte 3 of a slot and the hour byte 9.
    index[4 + 3] = 13;  // month 13
    index[4 + 9] = 25;  // hour 25
    index.resize(40);   // slot 1 and after are missing
    writeMedium("erhuedsp.kor", index);
    writeMedium("erhdsp00.kor", makeRecording(256, 0));
    ImportReport r = importDeviceRecordings(st_, nullptr, dir_ / "medium");
    ASSERT_EQ(r.recordings.size(), 1u);
    // Taken from a folder, the month 13 and hour 25 go into the name as they are; the walk over
    // the device refuses such a slot with kImpossibleStartTime.
    EXPECT_EQ(r.recordings[0].destination.filename(), "HA_05-13-2004_25-07-05.cor");
    EXPECT_TRUE(r.recordings[0].written);
}

// The index is read as the recordings are: without a valid CRC two reads
// must agree and a third decides; a slot whose date or time cannot be is
// refused, never made a file name.
TEST_F(DeviceImportTest, AnIndexWithoutACrcIsTakenWhenTwoReadsAgree) {
    const auto index = makeIndex({{0, 1}, {1, 2}});
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> reads;  // what each read of the index gives
        bool crc;
        int opens;
        int32_t code1, code2;
    };
    auto damaged = [&](std::size_t at, uint8_t value) {
        auto bytes = index;
        bytes[at] = value;
        return bytes;
    };
    // A slot takes 22 bytes, so 4 + 22 + 9 is the hour of slot 1.
    const auto hour45 = damaged(4 + 22 + 9, 45);
    // The last row that disagrees uses three different versions: hour 45 in slot 1, the sound
    // index, and a changed byte 5 in slot 0.
    const Case cases[] = {
        {"sound", {index, index}, false, 2, 0, 576},
        {"first read damaged, the third decides", {hour45, index, index}, false, 3, 0, 576},
        {"second read damaged, the third decides", {index, hour45, index}, false, 3, 0, 576},
        {"every read differs", {hour45, index, damaged(5, 1)}, false, 3, -4, kReadsDisagree},
        {"a valid CRC needs one read", {index}, true, 1, 0, 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "Vantor");
        FakeDevice device;
        device.files["erhdsp00.kor"] = makeRecording(256, 0);
        device.files["erhdsp01.kor"] = makeRecording(256, 0);
        // The recordings have a CRC so that only the index is subject to the rule of two reads.
        device.withCrc = {"erhdsp00.kor", "erhdsp01.kor"};
        if (c.crc) device.withCrc.insert("erhuedsp.kor");
        auto calls = device.calls();
        // Each open of the index serves the next of the reads.
        int opens = 0;
        // Copied before calls.open is replaced; otherwise the wrapper would call itself without
        // end.
        auto open = calls.open;
        // Swaps the index contents before the real open. Once the listed reads are used up the
        // last one is served again, so a surplus open shows in the count instead of running past
        // the list.
        calls.open = [&](const char* name) -> uint8_t {
            if (std::string(name) == "erhuedsp.kor")
                device.files[name] = c.reads[std::min<std::size_t>(opens++, c.reads.size() - 1)];
            return open(name);
        };
        ImportReport r = importDeviceRecordings(st_, &calls, {});
        EXPECT_EQ(opens, c.opens);
        EXPECT_EQ(r.code1, c.code1);
        EXPECT_EQ(r.code2, c.code2);
        // When the index itself fails, no slot is walked and failedFile names the index.
        if (c.code1 != 0) {
            EXPECT_TRUE(r.recordings.empty());
            EXPECT_EQ(r.failedFile, "erhuedsp.kor");
            continue;
        }
        ASSERT_EQ(r.recordings.size(), 2u);
        EXPECT_EQ(r.recordings[1].destination.filename(), "HA_05-03-2004_09-07-02.cor");
        // The stored copy must be the version on which two reads agreed, not the damaged one.
        EXPECT_EQ(test::readAll(vantor("erhuedsp.kor")), std::string(index.begin(), index.end()));
    }

    // Damage that both reads share (or a device that wrote it): the slot is
    // refused and the walk ends there.
    FakeDevice device;
    // Each read returns the same damaged bytes, so the two reads agree and the comparison cannot
    // notice the damage; the check of the start time has to catch it.
    device.files["erhuedsp.kor"] = hour45;
    device.files["erhdsp00.kor"] = makeRecording(256, 0);
    device.files["erhdsp01.kor"] = makeRecording(256, 0);
    auto calls = device.calls();
    ImportReport r = importDeviceRecordings(st_, &calls, {});
    ASSERT_EQ(r.recordings.size(), 2u);
    EXPECT_TRUE(r.recordings[0].written);
    EXPECT_EQ(r.recordings[1].result, kImpossibleStartTime);
    EXPECT_TRUE(r.recordings[1].destination.empty());
    EXPECT_EQ(r.code1, -6);
    EXPECT_EQ(r.failedFile, "erhdsp01.kor");
    // No name may contain the impossible hour 45, which would stand between an underscore and a
    // hyphen.
    for (const auto& entry : fs::directory_iterator(dir_ / "Vantor"))
        EXPECT_EQ(entry.path().filename().string().find("_45-"), std::string::npos) << entry.path();
    expectStateRestored();
}

TEST(RecordingSlot, StartTimesThatCanBe) {
    struct Case {
        uint8_t day, month;
        uint16_t year;
        uint8_t hour, minute, second;
        bool possible;
    };
    // The rows cover both sides of the limits: 29 February exists in 2004 but not in 2003, April
    // has no 31st, months 0 and 13 fail, as do hour 45, minute 60 and second 60. The two-digit
    // year 99 is accepted.
    const Case cases[] = {
        {5, 3, 2004, 9, 7, 45, true},  {31, 12, 99, 23, 59, 59, true}, {29, 2, 2004, 0, 0, 0, true},
        {29, 2, 2003, 0, 0, 0, false}, {31, 4, 2004, 9, 0, 0, false},  {5, 13, 2004, 9, 0, 0, false},
        {5, 0, 2004, 9, 0, 0, false},  {5, 3, 2004, 45, 7, 46, false}, {5, 3, 2004, 9, 60, 0, false},
        {5, 3, 2004, 9, 7, 60, false},
    };
    for (const Case& c : cases) {
        RecordingSlot slot;
        slot.used = true;
        slot.day = c.day;
        slot.month = c.month;
        slot.year = c.year;
        slot.hour = c.hour;
        slot.minute = c.minute;
        slot.second = c.second;
        // The casts matter because a stream prints a uint8_t as a character.
        EXPECT_EQ(startTimePossible(slot), c.possible) << int(c.day) << "." << int(c.month) << "." << c.year << " "
                                                       << int(c.hour) << ":" << int(c.minute) << ":" << int(c.second);
    }
}

// A killed import leaves its scratch copy of a recording; the next import
// removes it, whatever it finds on the device.
TEST_F(DeviceImportTest, TheScratchCopyOfAKilledImportIsRemovedAtTheNextStart) {
    fs::create_directories(dir_ / "Vantor");
    std::ofstream(vantor(".recording.raw")) << "half a recording";
    // With neither device nor folder the import ends before an index is read, yet the leftover
    // must already be gone.
    ImportReport r = importDeviceRecordings(st_, nullptr, {});
    EXPECT_FALSE(r.indexRead);
    EXPECT_FALSE(fs::exists(vantor(".recording.raw")));
}

}  // namespace
}  // namespace lc
