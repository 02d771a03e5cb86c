// SPDX-License-Identifier: GPL-3.0-or-later
// A batch split over machines and resumed after a kill: the shards
// together give exactly the rows of the whole batch, a killed batch run
// again with --skip-existing computes only what it had not written, and a
// manifest on standard input gives what the same file gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/wav_fixture.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::set<std::string> filesBelow(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) names.insert(fs::relative(e.path(), folder).string());
    return names;
}

// The row objects with out_file relative to `outDir`, so that runs into
// different folders compare.
std::vector<Json> relativeOutFiles(std::vector<Json> rows, const fs::path& outDir) {
    for (Json& row : rows)
        if (row.contains("out_file"))
            row["out_file"] = fs::relative(row["out_file"].get<std::string>(), outDir).string();
    return rows;
}

class BatchAtScale : public testing::Test {
protected:
    void SetUp() override {
        std::string manifest = "file,sections,passes\n";
        for (int i = 0; i < kRecordings; ++i) {
            const std::string name = (i % 3 == 0 ? "night/r" : "r") + std::to_string(i) + ".wav";
            fs::create_directories(box.path("night"));
            ASSERT_TRUE(writeNoisePair(box.path(name), {8000, 8 * 2048, 50 * i - 300, unsigned(20 + i)}));
            manifest += name + ",150:1260,8\n";
            if (i == 4) manifest += "\nmissing.wav,150:1260,\nr1.wav,150:1260,eight\n";  // a blank line too
        }
        std::ofstream(box.path("m.csv")) << manifest;
    }
    CliResult batch(std::vector<std::string> more, const std::string& manifest = "m.csv") const {
        std::vector<std::string> args{"batch", manifest == "-" ? manifest : box.path(manifest).string(), "--dir",
                                      box.programDir().string()};
        args.insert(args.end(), more.begin(), more.end());
        return box.run(args);
    }

    static constexpr int kRecordings = 10;
    CliSandbox box;
};

TEST_F(BatchAtScale, TheShardsTogetherGiveExactlyTheRowsOfTheWholeBatch) {
    const CliResult whole = batch({"--out-dir", box.path("whole").string()});
    EXPECT_EQ(whole.exitCode, 3) << whole.err;  // the missing recording and the bad passes cell
    const std::vector<Json> all = relativeOutFiles(jsonLines(whole.out), box.path("whole"));
    ASSERT_EQ(all.size(), std::size_t(kRecordings + 2));

    constexpr int kShards = 3;
    std::vector<Json> merged;
    int worstExit = 0;
    for (int k = 0; k < kShards; ++k) {
        const std::string shard = std::to_string(k) + "/" + std::to_string(kShards);
        const CliResult r = batch({"--shard", shard, "--out-dir", box.path("shards").string(), "--jobs", "2"});
        SCOPED_TRACE(shard);
        ASSERT_GE(r.exitCode, 0) << r.err;
        worstExit = std::max(worstExit, r.exitCode);
        for (const Json& row : relativeOutFiles(jsonLines(r.out), box.path("shards"))) {
            EXPECT_EQ(row["line"].get<int>() % kShards, k) << row.dump();
            merged.push_back(row);
        }
    }
    std::sort(merged.begin(), merged.end(),
              [](const Json& a, const Json& b) { return a["line"].get<int>() < b["line"].get<int>(); });
    EXPECT_EQ(worstExit, whole.exitCode);
    EXPECT_EQ(merged, all);
    EXPECT_EQ(filesBelow(box.path("shards")), filesBelow(box.path("whole")));
    // Every row names its manifest line, a failed one too.
    std::set<int> lines;
    for (const Json& row : all) lines.insert(row["line"].get<int>());
    EXPECT_EQ(lines.size(), all.size());
    EXPECT_EQ(*lines.rbegin(), kRecordings + 4);  // after the header, the blank line and the two extra rows

    EXPECT_EQ(batch({"--shard", "3/3"}).exitCode, 2);
    EXPECT_EQ(batch({"--shard", "1"}).exitCode, 2);
    EXPECT_EQ(batch({"--skip-existing"}).exitCode, 2);  // without --out-dir there is nothing to skip
}

// Two shards given one --csv, run at the same time as on two machines: each
// writes a file of its own beside it, and together they hold every row once.
TEST_F(BatchAtScale, ShardsGivenOneCsvKeepEveryRow) {
    const fs::path csv = box.path("rows.csv");
    const CliResult whole = batch({"--csv", box.path("whole.csv").string()});
    ASSERT_GE(whole.exitCode, 0) << whole.err;
    const std::vector<std::string> wanted = [&] {
        std::vector<std::string> lines;
        std::istringstream in(readFile(box.path("whole.csv")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }();
    ASSERT_EQ(wanted.size(), std::size_t(kRecordings + 3)) << "the header and every row";

    // Both shards at once, from one shell: the second in the background.
    const CliResult r = box.runWrapped({"sh", "-c", "\"$@\" --shard 1/2 & \"$@\" --shard 0/2; wait $!", "sh"},
                                       {"batch", box.path("m.csv").string(), "--dir", box.programDir().string(),
                                        "--csv", csv.string(), "--jobs", "1"});
    ASSERT_GE(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("rows.0.csv"), std::string::npos) << "says where the rows went: " << r.err;
    EXPECT_FALSE(fs::exists(csv));

    std::multiset<std::string> rows;
    for (const char* name : {"rows.0.csv", "rows.1.csv"}) {
        std::istringstream in(readFile(box.path(name)));
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header, wanted.front()) << name;
        for (std::string line; std::getline(in, line);) rows.insert(line);
    }
    EXPECT_EQ(rows, std::multiset<std::string>(wanted.begin() + 1, wanted.end()));
}

TEST_F(BatchAtScale, AKilledBatchResumesWithSkipExisting) {
    const fs::path out = box.path("out");
    const CliResult whole = batch({"--out-dir", out.string(), "--jobs", "2"});
    const std::vector<Json> all = jsonLines(whole.out);
    ASSERT_EQ(all.size(), std::size_t(kRecordings + 2));

    // Killed once some rows are written and before all are.
    fs::remove_all(out);
    auto measurementsWritten = [&] {
        std::size_t n = 0;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec))
            n += it->path().extension() == ".cor";
        return n;
    };
    const CliResult killed = box.runKilledWhen({"batch", box.path("m.csv").string(), "--dir", box.programDir().string(),
                                                "--out-dir", out.string(), "--jobs", "1"},
                                               [&] { return measurementsWritten() >= 3; });
    const std::size_t writtenBefore = measurementsWritten();
    ASSERT_EQ(killed.exitCode, -1) << "the batch ended before the kill";
    ASSERT_LT(writtenBefore, std::size_t(kRecordings));
    // Only whole measurements were left (a save is renamed into place
    // whole), and nothing else but the temporaries of cut saves.
    std::set<std::string> done;
    for (const std::string& name : filesBelow(out)) {
        if (name.find(".tmp-") != std::string::npos) continue;
        done.insert((out / name).string());
        EXPECT_EQ(box.runJson({"info", (out / name).string()})["passes"], 8) << name;
    }

    const CliResult resumed = batch({"--out-dir", out.string(), "--skip-existing", "--jobs", "2"});
    EXPECT_EQ(resumed.exitCode, 3) << resumed.err;
    const std::vector<Json> rows = jsonLines(resumed.out);
    ASSERT_EQ(rows.size(), all.size());
    std::size_t skipped = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].dump());
        EXPECT_EQ(rows[i]["line"], all[i]["line"]);
        const bool wasDone = all[i].contains("out_file") && done.count(all[i]["out_file"].get<std::string>());
        EXPECT_EQ(rows[i].value("skipped", false), wasDone);
        if (wasDone) {
            ++skipped;
            EXPECT_EQ(rows[i]["out_file"], all[i]["out_file"]);
        } else {
            EXPECT_EQ(rows[i], all[i]) << "computed again as the whole batch computed it";
        }
    }
    EXPECT_EQ(skipped, done.size());
    const std::set<std::string> written = filesBelow(out);
    EXPECT_EQ(written.size(), std::size_t(kRecordings)) << "every row's measurement and no temporary";
    for (const std::string& name : written) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

TEST_F(BatchAtScale, AManifestOnStandardInput) {
    const CliResult fromFile = batch({});
    // Relative paths are taken from the current folder, the sandbox's root.
    const CliResult fromInput = box.runFor({"batch", "-", "--dir", box.programDir().string()}, {}, box.path("m.csv"));
    EXPECT_EQ(fromInput.exitCode, fromFile.exitCode) << fromInput.err;
    // The same rows; an error names the file as the row's path has it.
    auto withoutError = [](std::vector<Json> rows) {
        for (Json& row : rows) row.erase("error");
        return rows;
    };
    const std::vector<Json> rows = jsonLines(fromInput.out);
    EXPECT_EQ(rows.size(), std::size_t(kRecordings + 2));
    EXPECT_TRUE(withoutError(rows) == withoutError(jsonLines(fromFile.out)));
}

}  // namespace
}  // namespace lc::clirun
