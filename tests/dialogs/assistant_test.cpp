// SPDX-License-Identifier: GPL-3.0-or-later
// The assistant's steps and its table of the chosen pipe data.
#include <gtest/gtest.h>

#include "records/steuer.h"
#include "dialogs/assistant.h"

namespace lc {
namespace {

TEST(AssistantSteps, EveryStepInTurnAndOkOnlyInTheFourth) {
    TParameterStruct pa{};
    pa.ucsteuer[steuer::kSectionCount] = 1;
    AssistantSteps s;
    EXPECT_FALSE(s.mayClose());
    // Handlers of steps not due do nothing.
    EXPECT_FALSE(s.sectionsChosen(pa, 3));
    EXPECT_FALSE(s.pipeDataDone());
    EXPECT_FALSE(s.checkAgain());
    EXPECT_EQ(s.due(), 0);
    EXPECT_TRUE(s.protocolDone());
    EXPECT_FALSE(s.protocolDone());
    EXPECT_TRUE(s.sectionsConfirmed());  // OK2 keeps the count
    EXPECT_EQ(pa.ucsteuer[steuer::kSectionCount], 1);
    EXPECT_FALSE(s.mayClose());
    EXPECT_TRUE(s.pipeDataDone());
    EXPECT_TRUE(s.mayClose());
    // The check sends the user back to step 1; the count changes only there.
    EXPECT_TRUE(s.checkAgain());
    EXPECT_EQ(s.due(), 0);
    EXPECT_FALSE(s.mayClose());
    EXPECT_FALSE(s.sectionsChosen(pa, 1));
    EXPECT_TRUE(s.protocolDone());
    EXPECT_FALSE(s.sectionsChosen(pa, 4));
    EXPECT_TRUE(s.sectionsChosen(pa, 1));
    EXPECT_EQ(pa.ucsteuer[steuer::kSectionCount], 0);
}

TEST(AssistantSteps, TheDueNumberBlinks) {
    AssistantSteps s;
    EXPECT_TRUE(s.blink());
    EXPECT_FALSE(s.blink());
    EXPECT_TRUE(s.blink());
}

TEST(AssistantTable, RowsOfTheSectionCount) {
    TParameterStruct pa{};
    pa.ucsteuer[steuer::kSectionCount] = 1;
    pa.flaenge[0][1][0] = 12.345f;
    pa.flaenge[1][1][0] = 80.0f;
    pa.fvschall[0][1][0] = 1234.4f;
    pa.crohrmat[1][1][0] = 1;
    pa.frohrdn[1][1][0] = 150.0f;
    pa.crohrmat[0][1][0] = 200;  // a damaged file
    const LanguageTexts none;
    const auto rows = assistantPipeTable(pa, none, 0);
    EXPECT_TRUE(rows[0].shown);
    EXPECT_TRUE(rows[1].shown);
    EXPECT_FALSE(rows[2].shown);
    EXPECT_EQ(rows[0].length, "12.35");
    EXPECT_EQ(rows[0].velocity, "1234");
    EXPECT_EQ(rows[1].length, "80");
    EXPECT_EQ(rows[1].diameter, "150");
    EXPECT_EQ(rows[1].material, "Stahl");
    EXPECT_EQ(rows[0].material, "User");  // the last material, not beyond the table
}

}  // namespace
}  // namespace lc
