// SPDX-License-Identifier: GPL-3.0-or-later
// The three-point dialogs' values: what each shows, how a text becomes a
// number, the limits and the fields written.
#include <gtest/gtest.h>

#include "records/steuer.h"
#include "dialogs/three_point_dialogs.h"

namespace lc {
namespace {

// Checks the functions behind the three-point dialogs, which work straight on the record.
// takeLength stores a length in flaenge3pkt[0] and in the first section's flaenge, takeNewLength
// stores one in flaenge3pkt[1], and both then set flaenge3pkt[2] to the second length minus the
// first. Lengths are held to 1 to 3000, velocities to 150 to 2000, and text that holds no number
// gives the lower limit.
TEST(ThreePointDialogs, LengthsAreClampedAndTheDifferenceFollows) {
    struct Case {
        const char* text;
        float length;
    };
    const Case cases[] = {{"120", 120.0f},   {"  80.5m", 80.5f}, {"0", 1.0f}, {"abc", 1.0f},
                          {"5000", 3000.0f}, {"", 1.0f},         {"-7", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TParameterStruct pa{};
        pa.flaenge3pkt[0] = 150.0f;
        pa.flaenge3pkt[1] = 150.0f;
        takeLength(pa, c.text);
        EXPECT_EQ(+pa.flaenge3pkt[0], c.length);
        EXPECT_EQ(+pa.flaenge[0][0][0], c.length);
        // For "5000" this is 150 - 3000 = -2850: the difference is not limited as the lengths are.
        EXPECT_EQ(+pa.flaenge3pkt[2], 150.0f - c.length);
        takeNewLength(pa, c.text);
        EXPECT_EQ(+pa.flaenge3pkt[1], c.length);
        EXPECT_EQ(+pa.flaenge3pkt[2], 0.0f);
    }
    // L1 = 120 with ***L still 150 gives 30; ***L = 80 afterwards gives -40.
    TParameterStruct pa{};
    pa.flaenge3pkt[1] = 150.0f;
    takeLength(pa, "120");
    EXPECT_EQ(+pa.flaenge3pkt[2], 30.0f);
    takeNewLength(pa, "80");
    EXPECT_EQ(+pa.flaenge3pkt[2], -40.0f);
    EXPECT_EQ(lengthShown(pa), "120");  // the number text drops trailing zeros
    EXPECT_EQ(newLengthShown(pa), "80");
}

TEST(ThreePointDialogs, VelocityIsProposedAs999AndClamped) {
    TParameterStruct pa{};
    const std::pair<const char*, float> cases[] = {{"100", 150.0f},
                                                   {"2500", 2000.0f},
                                                   {"1234", 1234.0f},
                                                   {"x", 150.0f}};
    // One record serves all cases, so "x" after 1234 shows that bad text replaces the old velocity
    // instead of keeping it.
    for (const auto& [text, velocity] : cases) {
        takeVelocity(pa, text);
        EXPECT_EQ(+pa.fvschall[0][0][0], velocity) << text;
        EXPECT_EQ(velocityShown(), "999");  // whatever the record holds
    }
}

TEST(ThreePointDialogs, OnlyAMovedChannelSetsThePhase) {
    TParameterStruct pa{};
    pa.ucsteuer[steuer::kThreePointPhase] = steuer::kThreePointFirst;
    // 0 stands for no choice and must leave the phase alone; a later choice replaces an earlier
    // one, as green and then yellow show.
    chooseMovedChannel(pa, 0);  // OK without a choice
    EXPECT_EQ(pa.ucsteuer[steuer::kThreePointPhase], steuer::kThreePointFirst);
    chooseMovedChannel(pa, steuer::kThreePointMovedGreen);
    EXPECT_EQ(pa.ucsteuer[steuer::kThreePointPhase], steuer::kThreePointMovedGreen);
    chooseMovedChannel(pa, steuer::kThreePointMovedYellow);
    EXPECT_EQ(pa.ucsteuer[steuer::kThreePointPhase], steuer::kThreePointMovedYellow);
}

}  // namespace
}  // namespace lc
