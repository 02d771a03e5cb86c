// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli fleet on a generated night: the network read with GDAL, the
// pairs, the batch over two loggers' files each, and the leaks on the map.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fleet_night.h"
#include "tests/support/temp_dir.h"
#include "tools/cli/cli_options.h"
#include "tools/cli/commands.h"

namespace lc::cli {
namespace {

using lc::test::readAll;
using lc::test::TempDir;
using Json = nlohmann::json;

// Runs the command with standard error captured.
int runFleet(const std::vector<std::string>& args, std::string& errors) {
    // The directory lives until the function returns, so the file is read back before its holder
    // goes.
    TempDir captured("lc-fleet-err");
    const std::string file = (captured / "stderr").string();
    // Text still buffered from before the call has to go to the old target, otherwise it would
    // turn up in the captured file.
    std::fflush(stderr);
    // The switch is made on descriptor 2 itself, so whatever the process writes there is caught,
    // by whichever stream or library. The copy in saved is what brings the real standard error
    // back.
    const int saved = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    const int code = runCommand(parseOptions(args));
    // Flushed while descriptor 2 still points at the file; later the text would reach the real
    // standard error and be missing from errors.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    errors = readAll(file);
    return code;
}

// The command runs once for the whole suite. The tests only read what that run left: its exit
// code, its messages and the files under out.
class FleetNight : public ::testing::Test {
protected:
    // The map and the recordings must be on disk before the run, which takes both paths as
    // arguments.
    static void SetUpTestSuite() {
        night_ = new TempDir("lc-fleet");
        test::writeNightNetwork(*night_ / "network.geojson");
        test::writeNightRecordings(night_->path());
        code_ = runFleet({"fleet", "run", (*night_ / "network.geojson").string(), (*night_ / "recordings.csv").string(),
                          "--out", (*night_ / "out").string(), "--dir", (*night_ / "program").string(), "--jobs", "2"},
                         errors_);
    }
    static void TearDownTestSuite() { delete night_; }

    // Read afresh on each call. Text that is not JSON makes the parser throw, which fails the
    // calling test.
    static Json leaks() { return Json::parse(readAll(*night_ / "out/leaks.geojson")); }

    // Static, because googletest builds a new fixture object for each test while the run is
    // shared.
    static TempDir* night_;
    static int code_;
    static std::string errors_;
};

TempDir* FleetNight::night_ = nullptr;
int FleetNight::code_ = 0;
std::string FleetNight::errors_;

TEST_F(FleetNight, TheFaultsAreReportedByIdAndTheNightGoesOn) {
    EXPECT_EQ(code_, kExitFile) << "what was left out makes the exit code";
    for (const char* expected : {"pipe P4: the velocity table has no velocity for the material \"unobtainium\"",
                                 "logger L7 lies more than 5 m from every pipe",
                                 "pair L5-L6: no_overlap", "logger L9 has a recording but is not on the map"})
        EXPECT_NE(errors_.find(expected), std::string::npos) << expected << "\n" << errors_;
}

TEST_F(FleetNight, PairsFollowTheNetworkAndStopAtTheNextLogger) {
    const std::string csv = readAll(*night_ / "out/pairs.csv");
    // The comma before and the line end after pin the two names to the last two columns of a row.
    for (const char* line : {"L1,L2", "L2,L3", "L2,L5", "L3,L4", "L3,L5"})
        EXPECT_NE(csv.find(std::string(",") + line + "\n"), std::string::npos) << line << "\n" << csv;
    // Searched without the line end, so that a row is caught even if more columns follow the
    // names.
    EXPECT_EQ(csv.find(",L1,L3"), std::string::npos) << "L2 lies between L1 and L3";
    EXPECT_EQ(csv.find("L5,L6"), std::string::npos) << "no overlap";
    // Steel then cast iron, from the velocity table at DN150; L2 starts 0.3125 s after L3 (its bext start).
    EXPECT_NE(csv.find("../L2.wav,100.000:1220.0;150.000:1250.0,../L3.wav,-0.312500000,L2,L3"), std::string::npos) << csv;
}

TEST_F(FleetNight, EachLeakIsOneFeatureWithinOnePercentOfItsSpacing) {
    const Json j = leaks();
    ASSERT_EQ(j["type"], "FeatureCollection");
    ASSERT_EQ(j["features"].size(), 2u) << j.dump(1);
    // The spacing in metres sets the tolerance; pairs is how many logger pairs must have been
    // merged into the feature.
    struct Truth {
        test::NightPoint at;
        double spacing;
        std::size_t pairs;
    };
    // One percent of 250 m allows 2.5 m for the first leak, one percent of 150 m allows 1.5 m for
    // the second. The first is heard by two pairs and must still be a single feature.
    for (const Truth& truth : {Truth{test::kLeakA, 250, 2}, Truth{test::kLeakB, 150, 1}}) {
        bool found = false;
        for (const Json& f : j["features"]) {
            // The map holds longitude and latitude; the distance is taken after turning them into
            // the x and y in which the leaks were placed.
            const test::NightPoint p = test::nightPoint({f["geometry"]["coordinates"][0], f["geometry"]["coordinates"][1]});
            if (std::hypot(p.x - truth.at.x, p.y - truth.at.y) > 0.01 * truth.spacing) continue;
            found = true;
            EXPECT_EQ(f["properties"]["pairs"].size(), truth.pairs) << f.dump(1);
            EXPECT_EQ(f["properties"]["loggers"].size(), 2u);
            EXPECT_EQ(f["properties"]["distance_m"].size(), 2u);
        }
        EXPECT_TRUE(found) << truth.at.x << "," << truth.at.y << "\n" << j.dump(1);
    }
}

TEST_F(FleetNight, AlarmsRankTheLeaksWithTheirPipe) {
    const std::string csv = readAll(*night_ / "out/alarms.csv");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // header line.
    EXPECT_EQ(csv.rfind("rank,longitude,latitude,evidence,", 0), 0u) << csv;
    EXPECT_NE(csv.find("\n1,"), std::string::npos);
    EXPECT_NE(csv.find(",P1,steel,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",P2,Guss,"), std::string::npos) << csv;
}

}  // namespace
}  // namespace lc::cli
