// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli velocity, sections given by their pipe, and the position's
// uncertainty budget in the report, as a user runs them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/support/json_schema_check.h"

namespace lc::clirun {
namespace {

// Only the first line of the text report is compared, so lines after it may change freely. The
// range is not centred on 378: the 9.4 % is half its width, (411 - 340) / 2 = 35.5, over 378.
TEST(PipeVelocityCommand, PrintsTheVelocityAndItsRange) {
    CliSandbox box;
    const CliResult text = box.run({"velocity", "--material", "PE100", "--od", "110", "--wall", "10"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "378 m/s, from 340 to 411 m/s (+- 9.4 %)");
    const CliResult json = box.run({"velocity", "--material", "steel", "--od", "114.3", "--wall", "3.6", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(lc::test::schemaFaults("velocity", json.out), "") << json.out;
    EXPECT_NEAR(nlohmann::json::parse(json.out)["velocity_mps"].get<double>(), 1284.3, 0.05);

    // A wrong material is a usage error, exit code 2 with nothing on stdout, unlike the 3 of a
    // refused recording.
    const CliResult unknown = box.run({"velocity", "--material", "balsa", "--od", "110", "--wall", "10"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown material \"balsa\""), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.out, "");
}

TEST(PipeVelocityCommand, MeasureReportsTheBudget) {
    CliSandbox box;
    const std::string dir = box.programDir().string();
    const CliResult r = box.run({"measure", "--source", "sim:7", "--sections", "150:steel:114.3:3.6", "--dir", dir,
                                 "--velocity-uncertainty", "2%", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(lc::test::schemaFaults("measure", r.out), "") << r.out;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_NEAR(j["sections"][0]["velocity_mps"].get<double>(), 1284.3, 0.05);
    const nlohmann::json& u = j["uncertainty"];
    // Compared as JSON values without a tolerance, so both fields must carry the identical number.
    EXPECT_EQ(u["delay_m"], j["distance_uncertainty_m"]);
    // The leak 21 m from channel 1 of 150 m: 2 % of the velocity moves it
    // by (75 - 21) * 2 %, 0.5 % of the length by 150 * 0.5 % / 2.
    const double offCentre = 75.0 - j["distance_ch1_fine_m"].get<double>();
    // The offset is positive only because this leak lies nearer channel 1; past the middle it
    // would need its absolute value.
    EXPECT_NEAR(u["velocity_m"].get<double>(), offCentre * 0.02, 0.01);
    // No option sets the length's 0.5 %, so this pins the default.
    EXPECT_NEAR(u["length_m"].get<double>(), 0.375, 0.001);
    // The shares add as squares, so the largest one dominates the total.
    const double squares = std::pow(u["delay_m"].get<double>(), 2) + std::pow(u["velocity_m"].get<double>(), 2) +
                           std::pow(u["length_m"].get<double>(), 2);
    EXPECT_NEAR(u["total_m"].get<double>(), std::sqrt(squares), 1e-5);

    const CliResult text = box.run({"measure", "--source", "sim:7", "--sections", "150:steel:114.3:3.6", "--dir", dir,
                                    "--velocity-uncertainty", "2%"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // A lag of 682 samples at 8 kHz is 0.08525 s, which at 1284.3 m/s puts the leak 54.74 m off
    // centre. 2 % of that is 1.09 m, and with the length's 0.375 m the root of the squares is 1.16
    // m.
    EXPECT_NE(text.out.find("Position +- 1.16 m in all, most from the sound velocities (1.09 m)"), std::string::npos)
        << text.out;
}

}  // namespace
}  // namespace lc::clirun
