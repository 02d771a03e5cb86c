// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON every command prints fits its schema in docs/json-schema/: the
// output of real runs, with the fields each variant of a command adds.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/wav_fixture.h"
#include "tests/support/json_schema_check.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// Runs commands that print JSON and checks their standard output with schemaFaults, where an empty
// text means that it fits. The output helper runs a command, checks its exit code and hands back
// what it printed. Files pass from one run to the next inside a test's own sandbox: a measurement
// written by measure is read by evaluate, info or batch. Some checks expect faults instead, so a
// schema that accepted everything would be noticed.
class JsonSchemas : public testing::Test {
protected:
    std::string dir() const { return box.programDir().string(); }
    // Standard output of a run that must succeed (or end with `exitCode`).
    std::string output(const std::vector<std::string>& args, int exitCode = 0) const {
        // A function that returns a value cannot use ASSERT, so a wrong exit code is recorded and
        // the text still goes to the caller's checks.
        const CliResult r = box.run(args);
        EXPECT_EQ(r.exitCode, exitCode) << r.err;
        return r.out;
    }
    CliSandbox box;
};

TEST_F(JsonSchemas, MeasureEvaluateAndInfo) {
    const std::string cor = box.path("m.cor").string();
    const std::string measured = output(
        {"measure", "--source", "sim:3", "--sections", "100:1200,50:1400", "--out", cor, "--dir", dir(), "--json"});
    EXPECT_EQ(lc::test::schemaFaults("measure", measured), "") << measured;
    // ordered_json keeps the keys as printed; plain json sorts them, and begin() would give the
    // alphabetically first one.
    EXPECT_EQ(nlohmann::ordered_json::parse(measured).begin().key(), "schema_version");

    // Each variant is appended to the same evaluate command; its first option labels a failure.
    for (const std::vector<std::string>& how :
         {std::vector<std::string>{"--band", "100-900", "--exclude", "200-210", "--curve", "top"},
          std::vector<std::string>{"--auto-filter"}, std::vector<std::string>{"--out", box.path("e.cor").string()}}) {
        std::vector<std::string> args{"evaluate", cor, "--json"};
        args.insert(args.end(), how.begin(), how.end());
        const std::string evaluated = output(args);
        EXPECT_EQ(lc::test::schemaFaults("evaluate", evaluated), "") << how[0] << "\n" << evaluated;
    }
    // Looked for by name, so a run that dropped the field fails here whatever the schema permits.
    EXPECT_NE(output({"evaluate", cor, "--json", "--auto-filter"}).find("\"analysis\""), std::string::npos);

    const std::string info = output({"info", cor, "--json"});
    EXPECT_EQ(lc::test::schemaFaults("info", info), "") << info;
    // The schemas tell the commands apart.
    EXPECT_NE(lc::test::schemaFaults("info", measured), "");
}

TEST_F(JsonSchemas, BatchRowsOfEveryKind) {
    ASSERT_TRUE(writeNoisePair(box.path("a.wav"), {8000, 16 * 2048, 120, 5}));
    // Makes s.cor, so that the manifest can list a stored measurement beside a recording.
    ASSERT_EQ(box.run({"measure", "--source", "wav:" + box.path("a.wav").string(), "--sections", "150:1260", "--out",
                       box.path("s.cor").string(), "--dir", dir()})
                  .exitCode,
              0);
    // Two rows can be computed, one from a recording and one from a measurement with a band; the
    // third names no existing file and the fourth has an unreadable band.
    std::ofstream(box.path("manifest.csv")) << "file,sections,band\n"
                                            << "a.wav,150:1260,\n"
                                            << "s.cor,150:1260,100-2000\n"
                                            << "missing.wav,150:1260,\n"
                                            << "a.wav,150:1260,bad\n";
    const std::vector<std::string> batch{"batch",     box.path("manifest.csv").string(), "--dir",          dir(),
                                         "--out-dir", box.path("out").string(),          "--skip-existing"};
    // The two bad rows make the whole batch end with 3, in the repeated run as well. The first run
    // finds nothing to skip, although it is given --skip-existing too.
    const std::string first = output(batch, 3);
    EXPECT_EQ(lc::test::schemaFaults("batch", first), "") << first;
    // Again: the rows written before are skipped.
    const std::string again = output(batch, 3);
    EXPECT_NE(again.find("\"skipped\":true"), std::string::npos) << again;
    EXPECT_EQ(lc::test::schemaFaults("batch", again), "") << again;
}

TEST_F(JsonSchemas, TheListsOfDevices) {
    const std::string cards = output({"device", "sound-cards", "--json"});
    EXPECT_EQ(lc::test::schemaFaults("sound-cards", cards), "") << cards;
    // Written by hand rather than taken from a run, so no device is needed.
    const std::string files = R"({"schema_version": 1, "files": [{"name": "erhuedsp.kor", "size": 576, "crc": 4660,
                                  "crc_checked": true}]})";
    EXPECT_EQ(lc::test::schemaFaults("device-ls", files), "") << "the form device ls --json prints";
    // An entry with nothing but a name must not fit.
    EXPECT_NE(lc::test::schemaFaults("device-ls", R"({"schema_version": 1, "files": [{"name": "x"}]})"), "");
}

TEST_F(JsonSchemas, AFaultIsNamed) {
    // Two faults at once, a wrong kind and an absent passes: the text must report both, not stop
    // at the first.
    const std::string faults = lc::test::schemaFaults("measure", R"({"schema_version": 1, "kind": "sideways"})");
    EXPECT_NE(faults.find("sideways"), std::string::npos) << faults;
    EXPECT_NE(faults.find("'passes' is a required property"), std::string::npos) << faults;
    EXPECT_NE(lc::test::schemaFaults("measure", R"({"schema_version": 2})"), "");
}

}  // namespace
}  // namespace lc::clirun
