// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli import against devsim and from a folder; the imported files
// read back and evaluated by leakcorr-cli evaluate.
#include <gtest/gtest.h>

#include <set>

#include "app/devstore_calls.h"
#include "app/measurement_io.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "files/measurement_file.h"
#include "tests/e2e/import/import_fixture.h"
#include "tests/support/json_schema_check.h"
#include "tools/cli/cli_options.h"

namespace lc::test {
namespace {

using Json = nlohmann::json;

class ImportCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env().ready()) << "devsim did not start";
        dir = testFolder();
    }
    static ImportEnvironment& env() { return ImportEnvironment::get(); }
    fs::path vantor(const std::string& name = {}) const { return dir / "Vantor" / name; }
    std::size_t vantorFiles() const {
        return std::size_t(std::distance(fs::directory_iterator(vantor()), fs::directory_iterator()));
    }

    // Imports and checks what every import of the three used slots gives.
    Json importAll(std::vector<std::string> how) {
        how.insert(how.begin(), {"import", "--dir", dir.string(), "--json"});
        const ProgramRun run = runCli(how);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(schemaFaults("import", run.out), "") << run.out;
        Json j = parseJson(run);
        const Json& recs = j["recordings"];
        EXPECT_EQ(recs.size(), kImportedNames.size()) << j.dump(1);
        for (std::size_t i = 0; i < std::min(recs.size(), kImportedNames.size()); ++i) {
            EXPECT_EQ(recs[i]["slot"], std::vector<int>({0, 2, 3})[i]);
            EXPECT_EQ(recs[i]["result"], 0);
            EXPECT_EQ(recs[i]["written"], true);
            EXPECT_EQ(fs::path(recs[i]["destination"].get<std::string>()), vantor(kImportedNames[i]));
        }
        EXPECT_EQ(j["restored"], true);
        EXPECT_EQ(readBytes(vantor("erhuedsp.kor")), HandheldFiles().index);
        EXPECT_TRUE(fs::exists(dir / "cwtmp.cor"));
        return j;
    }

    // Every imported file, read back and evaluated again, gives what the
    // import found for it.
    void expectReevaluatedAlike(const Json& imported) {
        std::set<int> peaks;
        for (const Json& rec : imported["recordings"]) {
            peaks.insert(rec["evaluation"]["peak_index"].get<int>());
            const std::string file = rec["destination"];
            const ProgramRun run = runCli({"evaluate", file, "--json"});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const Json again = parseJson(run);
            for (const char* key : {"fft_points", "sections", "band_hz", "peak_index", "delay_s", "distance_ch1_m",
                                    "distance_ch2_m", "variants"})
                EXPECT_EQ(again[key], rec["evaluation"][key]) << file << " " << key;
        }
        EXPECT_EQ(peaks.size(), imported["recordings"].size()) << "each recording has its own delay";
    }

    fs::path dir;
};

TEST_F(ImportCommandTest, ImportsTheUsedSlotsUnderTheirStartTimes) {
    const Json j = importAll({"--port", "1"});
    EXPECT_EQ(j["source"], "device");
    EXPECT_EQ(j["port"], 1);
    EXPECT_EQ(j["code1"], 0);
    EXPECT_EQ(j["code2"], 576);  // the index read in full
    EXPECT_FALSE(j.contains("message"));
    EXPECT_EQ(vantorFiles(), 4u);  // three measurements and the index copy; slot 4 is empty
    expectReevaluatedAlike(j);
    // The device checked each recording against its CRC: one read each.
    for (const Json& rec : j["recordings"]) EXPECT_EQ(rec["crc_checked"], true) << rec.dump();

    // The stored files are the recordings with the index's date and time.
    const std::vector<std::pair<int, int>> pointsAndSections = {{256, 1}, {512, 2}, {256, 3}};
    for (std::size_t i = 0; i < kImportedNames.size(); ++i) {
        ProgramState st;
        prepareHeadlessState(st);
        ASSERT_EQ(openMeasurement(st, vantor(kImportedNames[i])), kMessOk);
        EXPECT_EQ(+st.parameterStruct.uiberechpkte, unsigned(pointsAndSections[i].first));
        EXPECT_EQ(st.parameterStruct.ucsteuer[steuer::kSectionCount] + 1, pointsAndSections[i].second);
        EXPECT_EQ(+st.messdatum.da_year, 99);
        EXPECT_EQ(+st.messdatum.da_mon, 3);
        EXPECT_EQ(+st.zeitstart.isec, i == 2 ? 50 : 45);
        EXPECT_EQ(+st.zeitstart.istd, 9);
    }
}

TEST_F(ImportCommandTest, SearchAndDevicePathFindTheHandheldAndOverwriteTheLastImport) {
    const Json searched = importAll({});
    EXPECT_EQ(searched["port"], 1);
    const Json byPath = importAll({"--port", env().sound->path()});
    EXPECT_EQ(byPath["code1"], 0);
    EXPECT_EQ(vantorFiles(), 4u);  // the second import wrote over the first
}

TEST_F(ImportCommandTest, WrongChecksumStopsTheWalkAndLeavesNoFileForTheFailedRecording) {
    // A device path no port number stands for is served for the command alone.
    const ProgramRun run = runCli({"import", "--dir", dir.string(), "--json", "--port", env().badChecksum->path()});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    const Json j = parseJson(run);
    EXPECT_EQ(j["code1"], -6);
    EXPECT_EQ(j["code2"], -1);
    const Json& recs = j["recordings"];
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0]["written"], true);
    EXPECT_EQ(recs[1]["written"], true);
    EXPECT_EQ(recs[2]["result"], -7);
    EXPECT_EQ(recs[2]["written"], false);
    EXPECT_GT(fs::file_size(vantor(kImportedNames[1])), 0u);
    EXPECT_FALSE(fs::exists(vantor(kImportedNames[2])));
    EXPECT_TRUE(recs[2]["destination"].is_null());
    for (const Json& rec : recs) EXPECT_TRUE(rec.contains("crc_checked"));
    EXPECT_EQ(j["restored"], true);
    EXPECT_NE(j["message"].get<std::string>().find("erhdsp03.kor\n\ncode1  :   -6\n\ncode2  :   -1"),
              std::string::npos);
    EXPECT_NE(run.err.find("erhdsp03.kor"), std::string::npos) << run.err;
}

// Damage on the line that the one-byte frame check lets through, on every
// n-th memory reply, with recordings whose directory entries have no valid
// CRC: an import either fails or gives exactly the recordings of a sound
// line, never wrong bytes reported as imported.
TEST_F(ImportCommandTest, UndetectedLineDamageNeverGivesWrongRecordings) {
    importAll({"--port", "1"});
    std::vector<std::string> sound;
    auto bytesOf = [](const fs::path& p) {
        const auto v = readBytes(p);
        return std::string(v.begin(), v.end());
    };
    for (const std::string& name : kImportedNames) sound.push_back(bytesOf(vantor(name)));
    constexpr std::size_t kSaveTimeEnd = 60;  // the save date and time differ from import to import
    int imported = 0;
    for (int period : {9, 40, 173}) {
        SCOPED_TRACE("every " + std::to_string(period) + "th memory reply damaged");
        std::vector<std::string> args{DEVSIM_PROGRAM, "--flash", env().medium.string(), "--fault",
                                      "flip=" + std::to_string(period) + ":*@read=34"};
        for (const char* name : {"erhdsp00.kor", "erhdsp02.kor", "erhdsp03.kor"})
            args.insert(args.end(), {"--no-crc", name});
        DevsimProcess damaged(args);
        ASSERT_FALSE(damaged.path().empty());
        fs::remove_all(vantor());
        const ProgramRun run = runCli({"import", "--dir", dir.string(), "--json", "--port", damaged.path()});
        const Json j = parseJson(run);
        for (const Json& rec : j["recordings"]) {
            EXPECT_EQ(rec["crc_checked"], false);
            if (rec["result"] != 0 || rec["written"] != true) continue;
            const int slot = rec["slot"].get<int>();
            const std::size_t i = slot == 0 ? 0 : slot == 2 ? 1 : 2;
            const std::string got = bytesOf(rec["destination"].get<std::string>());
            ASSERT_EQ(got.size(), sound[i].size());
            EXPECT_EQ(got.compare(kSaveTimeEnd, got.npos, sound[i], kSaveTimeEnd), 0) << "wrong bytes in slot " << slot;
        }
        if (run.exitCode == 0) {
            ++imported;
            EXPECT_EQ(j["recordings"].size(), kImportedNames.size());
        }
    }
    EXPECT_GT(imported, 0) << "no import got through the damage";
}

// An index whose directory entry has no valid CRC, one memory reply of it
// damaged in a way the one-byte frame check cannot see (the hour 9 of slot
// 1 becomes 45): read again until two reads agree, it gives the recordings
// under their true start times.
TEST_F(ImportCommandTest, AnIndexWithoutCrcIsReadUntilTwoReadsAgree) {
    const fs::path medium = dir / "medium";
    fs::create_directories(medium);
    const std::vector<uint8_t> index = makeIndex({{0, 45}, {1, 46}}, 99);
    writeBytes(medium / "erhuedsp.kor", index);
    writeBytes(medium / "erhdsp00.kor", makeDelayedRecording(256, 0, 10));
    writeBytes(medium / "erhdsp01.kor", makeDelayedRecording(256, 0, -7));
    DevsimProcess damaged(
        {DEVSIM_PROGRAM, "--flash", medium.string(), "--no-crc", "erhuedsp.kor", "--fault", "flip=23:23@read=34"});
    ASSERT_FALSE(damaged.path().empty());
    const ProgramRun run = runCli({"import", "--dir", dir.string(), "--json", "--port", damaged.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Json j = parseJson(run);
    EXPECT_EQ(j["code1"], 0);
    EXPECT_EQ(j["code2"], 576);
    std::vector<std::string> names;
    for (const Json& rec : j["recordings"]) names.push_back(fs::path(rec.value("destination", "")).filename());
    EXPECT_EQ(names, (std::vector<std::string>{"HA_05-03-99_09-07-45.cor", "HA_05-03-99_09-07-46.cor"}));
    EXPECT_EQ(readBytes(vantor("erhuedsp.kor")), index);
}

// The first activation reply comes one byte short: the search asks again,
// as it does when a reply is lost.
TEST_F(ImportCommandTest, ACutActivationReplyDoesNotEndTheSearch) {
    DevsimProcess cut({DEVSIM_PROGRAM, "--flash", env().medium.string(), "--fault", "truncate=1@activate"});
    ASSERT_FALSE(cut.path().empty());
    const Json j = importAll({"--port", cut.path()});
    EXPECT_EQ(j["code1"], 0);
}

TEST_F(ImportCommandTest, CtrlCCancelsTheReadAndKeepsWhatWasImported) {
    // Interrupted once the index is in: a later read is cancelled as the
    // progress dialog's Cancel button cancels it.
    const ProgramRun run = runAndInterrupt({LEAKCORR_CLI_PROGRAM, "import", "--dir", dir.string(), "--json", "--port",
                                            "1"},
                                           {{"LEAKCORR_CONFIG_DIR", env().cliConfig.string()}}, "erhuedsp.kor: done");
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    const Json j = parseJson(run);
    EXPECT_EQ(j["code1"], -6);
    EXPECT_EQ(j["code2"], -6);
    const Json& recs = j["recordings"];
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back()["result"], -12);
    EXPECT_TRUE(recs.back()["destination"].is_null());
    for (std::size_t i = 0; i + 1 < recs.size(); ++i) EXPECT_EQ(recs[i]["written"], true);
    EXPECT_EQ(j["restored"], true);
}

TEST_F(ImportCommandTest, NoHandheldOnThePort) {
    const ProgramRun run = runCli({"import", "--dir", dir.string(), "--port", "3"});
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_NE(run.out.find("no recordings imported"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("code1 -1, code2 0"), std::string::npos) << run.out;
    // Nothing imported, nothing left behind.
    EXPECT_FALSE(fs::exists(vantor()));
    EXPECT_FALSE(fs::exists(dir / "cwtmp.cor"));
    EXPECT_NE(run.err.find("Das Gerät antwortet nicht"), std::string::npos) << run.err;
    // Where no language file was chosen, a locale that is not German gets English.
    for (const char* lang : {"C.UTF-8", "en_GB.UTF-8"}) {
        const ProgramRun english = runCli({"import", "--dir", dir.string(), "--port", "3"}, lang);
        EXPECT_NE(english.err.find("The device does not answer"), std::string::npos) << lang << english.err;
    }
}

TEST_F(ImportCommandTest, FromAFolderTheDeviceWrote) {
    const Json j = importAll({"--folder", env().medium.string()});
    EXPECT_EQ(j["source"], "folder");
    EXPECT_EQ(j["code1"], -1);  // the device was not asked
    EXPECT_FALSE(j.contains("message"));
    expectReevaluatedAlike(j);
    // The device's numbers were converted: each peak lies at the recording's delay.
    const int delays[] = {10, 20, 5}, points[] = {256, 512, 256};
    for (std::size_t i = 0; i < j["recordings"].size(); ++i) {
        const Json& e = j["recordings"][i]["evaluation"];
        EXPECT_EQ(std::abs(e["peak_index"].get<int>() - points[i] / 4), delays[i]) << e.dump();
    }
}

// Successful imports from the device and from a folder are checked in
// importAll; a failed one carries the message and what is wrong with the port.
TEST_F(ImportCommandTest, AFailedImportFitsTheSchemaToo) {
    const ProgramRun run = runCli({"import", "--dir", dir.string(), "--json", "--port", "3"});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_EQ(schemaFaults("import", run.out), "") << run.out;
    const Json j = parseJson(run);
    EXPECT_TRUE(j.contains("message"));
    ASSERT_EQ(j["ports"].size(), 1u) << run.out;
    EXPECT_EQ(j["ports"][0]["port"], 3);
}

TEST_F(ImportCommandTest, FolderFaults) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        std::size_t recordings;
    };
    const Case cases[] = {
        {"a recording shorter than its size", [](const fs::path& m) { fs::resize_file(m / "erhdsp03.kor", 3000); }, 3},
        {"a recording missing", [](const fs::path& m) { fs::remove(m / "erhdsp02.kor"); }, 2},
        {"no index", [](const fs::path& m) { fs::remove(m / "erhuedsp.kor"); }, 0},
    };
    for (const Case& c : cases) {
        const fs::path medium = dir / "medium";
        fs::remove_all(medium);
        fs::remove_all(vantor());
        HandheldFiles().writeTo(medium);
        c.spoil(medium);
        const ProgramRun run = runCli({"import", "--dir", dir.string(), "--json", "--folder", medium.string()});
        EXPECT_EQ(run.exitCode, 3) << c.what << run.err;
        const Json j = parseJson(run);
        ASSERT_EQ(j["recordings"].size(), c.recordings) << c.what;
        EXPECT_EQ(j["index_read"], c.recordings > 0) << c.what;
        if (c.recordings > 0) {
            const Json& failed = j["recordings"].back();
            EXPECT_EQ(failed["result"], -1) << c.what;
            EXPECT_TRUE(failed["destination"].is_null()) << c.what;
        }
        EXPECT_EQ(j["restored"], true) << c.what;
    }
}

TEST(DevstorePort, NumbersPathsAndThePortsOfTheBusSettings) {
    ImportEnvironment& env = ImportEnvironment::get();
    const std::string config = std::getenv("LEAKCORR_CONFIG_DIR");
    std::string error;
    EXPECT_EQ(DevstorePortChoice::choose("", &error)->number(), kSearchDevicePorts);
    EXPECT_EQ(DevstorePortChoice::choose("3", &error)->number(), 3);
    EXPECT_FALSE(DevstorePortChoice::choose("COM1", &error));
    EXPECT_FALSE(error.empty());
    // A mapped device path is its port; the settings stay the user's.
    EXPECT_EQ(DevstorePortChoice::choose(env.badChecksum->path(), &error)->number(), 2);
    EXPECT_EQ(std::getenv("LEAKCORR_CONFIG_DIR"), config);

    const std::string unmapped = (env.root / "elsewhere-tty").string();
    fs::path privateConfig;
    {
        auto choice = DevstorePortChoice::choose(unmapped, &error);
        ASSERT_TRUE(choice) << error;
        EXPECT_EQ(choice->number(), 1);
        privateConfig = std::getenv("LEAKCORR_CONFIG_DIR");
        EXPECT_NE(privateConfig, fs::path(config));
        IniFile ports;
        ports.load(privateConfig / "drv_bus.ini");
        EXPECT_EQ(ports.value("Ports", "COM1", ""), unmapped);
        EXPECT_TRUE(fs::exists(privateConfig / "Devstore.Ini"));  // the user's bus time-out still holds
    }
    EXPECT_EQ(std::getenv("LEAKCORR_CONFIG_DIR"), config);
    EXPECT_FALSE(fs::exists(privateConfig));
}

TEST(ImportOptions, PortAndFolderAreChecked) {
    struct Case {
        std::vector<std::string> args;
        bool valid;
    };
    const Case cases[] = {
        {{"import"}, true},
        {{"import", "--port", "4", "--json"}, true},
        {{"import", "--port", "/dev/pts/7"}, true},
        {{"import", "--folder", "/media/card", "--dir", "/tmp/x"}, true},
        {{"import", "--port", "5"}, false},
        {{"import", "--port", "0"}, false},
        {{"import", "--port", "com1"}, false},
        {{"import", "--port"}, false},
        {{"import", "--port", "1", "--folder", "/media/card"}, false},
        {{"import", "extra"}, false},
        {{"import", "--csv", "out.csv"}, false},
        {{"measure", "--folder", "x"}, false},
    };
    for (const Case& c : cases) {
        if (c.valid)
            EXPECT_NO_THROW(cli::parseOptions(c.args)) << ::testing::PrintToString(c.args);
        else
            EXPECT_THROW(cli::parseOptions(c.args), cli::UsageError) << ::testing::PrintToString(c.args);
    }
    const cli::Options o = cli::parseOptions({"import", "--port", "/dev/pts/7"});
    EXPECT_EQ(o.port.value_or(""), "/dev/pts/7");
    EXPECT_FALSE(cli::parseOptions({"import"}).port.has_value());
}

}  // namespace
}  // namespace lc::test
