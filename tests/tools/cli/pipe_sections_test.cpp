// SPDX-License-Identifier: GPL-3.0-or-later
// Sections given by their pipe, the velocity command and the uncertainty
// options: what the command line takes, and what it refuses with which words.
#include "tools/cli/cli_options.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dsp/pipe_velocity.h"
#include "dsp/position_budget.h"
#include "records/steuer.h"
#include "engine/apply_settings.h"

namespace lc::cli {
namespace {

Options parse(std::vector<std::string> args) { return parseOptions(args); }

// Returns the message of the refusal. Arguments that pass give "(accepted)", which contains none
// of the expected words, so a missing refusal fails and shows why. Exceptions of other types go
// through to the test.
std::string usageError(const std::vector<std::string>& args) {
    try {
        parseOptions(args);
    } catch (const UsageError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(PipeSections, VelocityComputedFromThePipeAtTheWatersTemperature) {
    // The PE 100 main of 110 x 10 mm is 378 m/s in water at 10 °C. Warmer
    // water is stiffer, which a steel main shows more than a plastic one;
    // the temperature may stand after the sections.
    const Options cold = parse({"measure", "--sections", "60:1260,90:PE100:110:10"});
    // The temperature comes last here, so the velocities cannot be settled while the sections are
    // being read. The spelling pe-100 is taken as well as PE100.
    const Options warm = parse({"measure", "--sections", "60:steel:114.3:3.6,90:pe-100:110:10", "--temperature", "20"});
    ASSERT_EQ(cold.evaluation.sections.size(), 2u);
    const Section& pe = cold.evaluation.sections[1];
    EXPECT_FLOAT_EQ(pe.length_m, 90.0f);
    EXPECT_NEAR(pe.velocity_mps, 377.95, 0.01);
    // The uncertainty is a share of the velocity, not metres per second: 0.0936 of 377.95 is about
    // 35 m/s.
    EXPECT_NEAR(*pe.velocityUncertainty, 0.0936, 0.0005);
    EXPECT_EQ(pe.material, "pe100");
    EXPECT_NEAR(warm.evaluation.sections[0].velocity_mps, 1308.8, 0.1);
    // Ten degrees move the plastic pipe by only 0.87 m/s, from 377.95 to 378.82, hence the tight
    // tolerance.
    EXPECT_NEAR(warm.evaluation.sections[1].velocity_mps, 378.82, 0.01);
    // The typed velocity has no spread of its own.
    EXPECT_FLOAT_EQ(cold.evaluation.sections[0].velocity_mps, 1260.0f);
    // Left empty rather than zero, so that the budget can put its own figure for typed velocities
    // in its place.
    EXPECT_FALSE(cold.evaluation.sections[0].velocityUncertainty);
}

TEST(PipeSections, TheBudgetTakesEachVelocitysOwnUncertainty) {
    const Options o = parse(
        {"evaluate", "m.cor", "--sections", "60:1260,90:PE100:110:10", "--length-uncertainty", "0.3m"});
    TParameterStruct pa{};
    pa.crohrmat[0][1][0] = 1;  // steel in the file before: the typed velocity is the user's now
    // The settings go into the parameters first, because the budget below is built from both. The
    // first index of the pipe fields is the section.
    engine::applyEvaluationSettings(o.evaluation, pa);
    EXPECT_EQ(pa.crohrmat[0][1][0], kUserTableMaterial);
    // A section given by its pipe keeps its material and outer diameter in the parameters, unlike
    // the typed one above.
    EXPECT_EQ(pa.crohrmat[1][1][0], findPipeMaterial("pe100")->tableMaterial);
    EXPECT_FLOAT_EQ(pa.frohrdn[1][1][0], 110.0f);
    const PositionBudgetInputs in = engine::budgetInputs(o.evaluation, pa);
    EXPECT_EQ(in.velocityRelative[0], kTypedVelocityUncertainty);
    EXPECT_NEAR(in.velocityRelative[1], *o.evaluation.sections[1].velocityUncertainty, 1e-12);
    // The unit decides which field is filled: 0.3m is an absolute length in metres, while 1%
    // further down becomes the relative 0.01 and leaves metres empty.
    EXPECT_EQ(in.length.metres, 0.3);

    // These options name no sections, but pa still carries the two from above. The one percentage
    // then replaces both the typed default and the pipe's own figure.
    const Options given = parse({"evaluate", "m.cor", "--velocity-uncertainty", "3%", "--length-uncertainty", "1%"});
    const PositionBudgetInputs all = engine::budgetInputs(given.evaluation, pa);
    for (double u : all.velocityRelative) EXPECT_DOUBLE_EQ(u, 0.03);
    EXPECT_DOUBLE_EQ(all.length.relative, 0.01);
    EXPECT_FALSE(all.length.metres);
}

TEST(PipeSections, VelocityCommand) {
    // No temperature is given, so the 10 °C expected below is the default. The word joints is the
    // last of anchored, upstream and joints, which makes it 2 when counted from 0.
    const Options o = parse(
        {"velocity", "--material", "PE100", "--od", "110", "--wall", "10", "--restraint", "joints"});
    EXPECT_EQ(o.command, "velocity");
    EXPECT_EQ(o.velocity.material, "pe100");
    EXPECT_EQ(*o.velocity.outerDiameter_mm, 110.0);
    EXPECT_EQ(o.velocity.temperatureC, 10.0);
    EXPECT_EQ(o.velocity.restraint, 2);
}

TEST(PipeSections, ErrorsNameWhatIsWrong) {
    // The words are a part of the message, enough to tell one refusal from another, so the rest of
    // the text may change.
    struct Case {
        std::vector<std::string> args;
        const char* words;
    };
    // The walls of 55 mm in 110 mm and 50 mm in 100 mm sit exactly on the limit: twice the wall
    // equals the diameter and the bore is zero. Values such as -5:1200, -3% and -1m begin with a
    // dash and must still be read as the value of their option, so that the range message appears
    // and not one about an unknown option.
    const Case cases[] = {
        {{"measure", "--sections", "100:unobtainium:110:10"}, "unknown material \"unobtainium\"; known are steel"},
        {{"measure", "--sections", "100:pe100:110:55"},
         "a wall of 55 mm leaves no bore in an outer diameter of 110 mm"},
        {{"measure", "--sections", "100:pe100:110:0"}, "must be more than 0 mm"},
        {{"measure", "--sections", "-5:pe100:110:10"}, "a length must lie between 1 and 3000 m"},
        {{"measure", "--sections", "-5:1200"}, "a length must lie between 1 and 3000 m"},
        {{"measure", "--sections", "100:pe100:110"}, "neither LENGTH:VELOCITY nor LENGTH:MATERIAL:OD:WALL"},
        // A thin PE-X tube is slower than any velocity the pipe fields take.
        {{"measure", "--sections", "100:pe-x:110:1"}, "outside 150 to 2000 m/s"},
        {{"measure", "--temperature", "95"}, "between 0 and 90"},
        {{"measure", "--velocity-uncertainty", "3"}, "give it in percent, as 3%"},
        {{"measure", "--velocity-uncertainty", "-3%"}, "from 0% to less than 100%"},
        {{"measure", "--length-uncertainty", "-1m"}, "not less than 0 m"},
        {{"velocity", "--material", "steel", "--od", "114.3"}, "velocity needs --od MM and --wall MM"},
        {{"velocity", "--od", "114.3", "--wall", "3.6"}, "velocity needs --material NAME"},
        {{"velocity", "--material", "lead-glass", "--od", "20", "--wall", "2"}, "unknown material"},
        {{"velocity", "--material", "steel", "--od", "100", "--wall", "50"}, "leaves no bore"},
        {{"velocity", "--material", "steel", "--od", "100", "--wall", "5", "--density", "800"}, "give both"},
        {{"velocity", "--material", "steel", "--od", "100", "--wall", "5", "--restraint", "glued"},
         "anchored|upstream|joints"},
    };
    for (const Case& c : cases)
        EXPECT_NE(usageError(c.args).find(c.words), std::string::npos)
            << ::testing::PrintToString(c.args) << ": " << usageError(c.args);
}

}  // namespace
}  // namespace lc::cli
