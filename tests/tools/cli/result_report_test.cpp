// SPDX-License-Identifier: GPL-3.0-or-later
// The pass counts a run reaches, and a handheld's recording that keeps no
// pass count, in the reports of the command line.
#include <gtest/gtest.h>

#include <memory>

#include "app/startup.h"
#include "tools/cli/commands.h"
#include "engine/result_json.h"
#include "engine/result_record.h"
#include "tools/cli/result_report.h"

namespace lc::cli {
namespace {

TEST(ReachedPasses, ARunDoublesUpTo512ThenGoesOnBy512) {
    // Up to 512 the count doubles from 16, so 17 gives 32 and 40 gives 64. Above that it grows by
    // 512: 1025 gives 1536, where doubling would have given 2048.
    const std::pair<int32_t, int32_t> cases[] = {{1, 16},     {16, 16},     {17, 32},     {40, 64},    {512, 512},
                                                 {513, 1024}, {1025, 1536}, {2000, 2048}, {2048, 2048}};
    for (const auto& [wanted, reached] : cases) EXPECT_EQ(reachedPasses(wanted), reached) << wanted;
}

TEST(ResultReport, AHandheldsMissingPassCountIsNamedNotCounted) {
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    // A negative count is no number of passes. The report gives null for passes and keeps the raw
    // value apart, so that no reader takes -3 for a count.
    st->parameterStruct.imittelungen = -3;
    const nlohmann::ordered_json j = engine::resultJson(engine::resultRecord(*st, false));
    EXPECT_TRUE(j["passes"].is_null());
    EXPECT_EQ(j["device_passes"], -3);
    EXPECT_NE(resultText(engine::resultRecord(*st, false)).find("passes not recorded (handheld value -3)"),
              std::string::npos);

    st->parameterStruct.imittelungen = 64;
    // The record is built again after the change. For a real count the device field must be
    // absent, not null, hence the test with contains.
    const nlohmann::ordered_json counted = engine::resultJson(engine::resultRecord(*st, false));
    EXPECT_EQ(counted["passes"], 64);
    EXPECT_FALSE(counted.contains("device_passes"));
}

}  // namespace
}  // namespace lc::cli
