// SPDX-License-Identifier: GPL-3.0-or-later
// What a batch writes with --out-dir: one file per row, named after the
// row's path, never over a file the batch reads, over a file it did not
// write only with --overwrite, and nothing at all when it must fail as a
// whole.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/wav_fixture.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

class BatchOutputs : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(writeNoisePair(box.path("a.wav"), {8000, 16 * 2048, 120, 5}));
        ASSERT_TRUE(writeNoisePair(box.path("a_2.wav"), {8000, 16 * 2048, -300, 6}));
        fs::create_directories(box.path("sub"));
        ASSERT_TRUE(writeNoisePair(box.path("sub/a.wav"), {8000, 16 * 2048, 40, 7}));
    }
    // A stored measurement of a.wav over `sections`.
    void storeMeasurement(const fs::path& path, const std::string& sections) const {
        fs::create_directories(path.parent_path());
        CliResult r = box.run({"measure", "--source", "wav:" + box.path("a.wav").string(), "--sections", sections,
                               "--out", path.string(), "--dir", dir()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::string dir() const { return box.programDir().string(); }
    CliResult batch(std::vector<std::string> more) const {
        std::vector<std::string> args{"batch", box.path("m.csv").string(), "--dir", dir()};
        args.insert(args.end(), more.begin(), more.end());
        return box.run(args);
    }

    CliSandbox box;
};

TEST_F(BatchOutputs, EveryRowHasAFileOfItsOwnAndItsObjectNamesIt) {
    // The same recording twice (with other pipe data), a name that the
    // numbering of duplicates would give, and one in a sub-folder.
    writeText(box.path("m.csv"),
              "file,sections\n"
              "a.wav,150:1260\n"
              "a.wav,200:1000\n"
              "a_2.wav,150:1260\n"
              "sub/a.wav,120:1300\n");
    const fs::path out = box.path("out");
    CliResult r = batch({"--out-dir", out.string(), "--jobs", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = jsonLines(r.out);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<fs::path> expected{out / "a.cor", out / "a.line3.cor", out / "a_2.cor", out / "sub/a.cor"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].dump());
        EXPECT_EQ(fs::path(rows[i]["out_file"].get<std::string>()), expected[i]);
        // The file holds this row's measurement: evaluated as stored, it
        // gives the row's result.
        nlohmann::json again = box.runJson({"evaluate", expected[i].string()});
        EXPECT_EQ(again["distance_ch1_m"], rows[i]["distance_ch1_m"]);
        EXPECT_EQ(again["sections"], rows[i]["sections"]);
    }
}

TEST_F(BatchOutputs, AnInputIsNeverWrittenOver) {
    storeMeasurement(box.path("x.cor"), "150:1260");
    storeMeasurement(box.path("sub/x.cor"), "200:1000");
    const std::string x = readFile(box.path("x.cor")), subX = readFile(box.path("sub/x.cor"));
    struct Case {
        const char* manifest;
        std::vector<std::string> options;
        const char* says;
    };
    const std::string root = box.root().string();
    const Case cases[] = {
        // The out folder is the manifest's: each stored measurement would
        // be written over itself, and before it over the other's.
        {"file,sections\nsub/x.cor,150:1260\nx.cor,150:1260\n", {"--out-dir", root}, "line 2"},
        {"file,sections\nsub/x.cor,150:1260\nx.cor,150:1260\n", {"--out-dir", root, "--overwrite"}, "line 2"},
        {"file,sections\nx.cor,150:1260\n", {"--out-dir", (box.root() / "sub/..").string(), "--overwrite"}, "line 2"},
        {"file,sections\na.wav,150:1260\n", {"--csv", box.path("m.csv").string()}, "the manifest"},
        {"file,sections\na.wav,150:1260\n", {"--csv", box.path("a.wav").string()}, "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest + testing::PrintToString(c.options));
        writeText(box.path("m.csv"), c.manifest);
        const auto before = box.files();
        CliResult r = batch(c.options);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "no row ran";
        EXPECT_EQ(readFile(box.path("x.cor")), x);
        EXPECT_EQ(readFile(box.path("sub/x.cor")), subX);
        EXPECT_EQ(box.files(), before);
    }
}

TEST_F(BatchOutputs, AFileTheBatchDidNotWriteIsReplacedOnlyWhenAsked) {
    const fs::path out = box.path("out");
    writeText(box.path("m.csv"), "file,sections\na.wav,150:1260\na_2.wav,150:1260\n");
    writeText(out / "a_2.cor", "notes of the crew, not a measurement");
    for (const auto& extra : std::vector<std::vector<std::string>>{{}, {"--skip-existing"}}) {
        SCOPED_TRACE(testing::PrintToString(extra));
        std::vector<std::string> options{"--out-dir", out.string()};
        options.insert(options.end(), extra.begin(), extra.end());
        CliResult r = batch(options);
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--overwrite"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(out / "a.cor")) << "a row ran before the refusal";
        EXPECT_EQ(readFile(out / "a_2.cor"), "notes of the crew, not a measurement");
    }
    CliResult r = batch({"--out-dir", out.string(), "--overwrite"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(box.runJson({"info", (out / "a_2.cor").string()})["passes"], 16);

    // A whole measurement there is what an earlier run wrote: kept with
    // --skip-existing, replaced with --overwrite, else the batch refuses.
    r = batch({"--out-dir", out.string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("--skip-existing"), std::string::npos) << r.err;
    EXPECT_EQ(batch({"--out-dir", out.string(), "--overwrite"}).exitCode, 0);
}

TEST_F(BatchOutputs, ACsvFileThatCannotBeWrittenStopsTheBatchBeforeItsFirstRow) {
    writeText(box.path("m.csv"), "file,sections\na.wav,150:1260\na_2.wav,150:1260\n");
    writeText(box.path("plain-file"), "");
    const fs::path out = box.path("out");
    for (const fs::path& csv : {box.path("no-such-folder/rows.csv"), box.path("plain-file/rows.csv")}) {
        SCOPED_TRACE(csv);
        CliResult r = batch({"--out-dir", out.string(), "--csv", csv.string()});
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(csv.parent_path().string()), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out / "a.cor")) << "the rows were computed first";
    }
}

TEST_F(BatchOutputs, TemporariesOfKilledSavesAreSweptAtTheNextStart) {
    writeText(box.path("m.csv"), "file,sections\na.wav,150:1260\na_2.wav,150:1260\n");
    const fs::path out = box.path("out");
    ASSERT_EQ(batch({"--out-dir", out.string()}).exitCode, 0);
    // What saves killed before their rename leave: a temporary of a row's
    // file that a resumed run will not write again, and one of the other.
    writeText(out / "a.cor.tmp-Ab12Cd", "half a measurement");
    writeText(out / "a_2.cor.tmp-Zz99Yy", "half a measurement");
    writeText(out / "notes.txt.tmp-Ab12Cd", "not the batch's");
    fs::remove(out / "a_2.cor");
    CliResult r = batch({"--out-dir", out.string(), "--skip-existing"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(out / "a.cor.tmp-Ab12Cd"));
    EXPECT_FALSE(fs::exists(out / "a_2.cor.tmp-Zz99Yy"));
    EXPECT_TRUE(fs::exists(out / "notes.txt.tmp-Ab12Cd"));
}

}  // namespace
}  // namespace lc::clirun
