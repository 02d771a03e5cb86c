// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/view_menu_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/gui/commands.h"
#include "app/program_state.h"

namespace lc {
namespace {

// Every entry of the Darstellung menu reaches its command through the
// binding: the curve's show byte flips on screen and paper, its check mark
// follows, and the window is redrawn once.
TEST(ViewMenuCommands, EachEntryFlipsItsCurveAndItsCheckMark) {
    const struct {
        int id;
        int showByte;
    } entries[] = {
        {CM_KORRELATION, steuer::kShowCorrelation}, {CM_TOPFUNKTION, steuer::kShowTop},
        {CM_KOHAERENZ, steuer::kShowCoherence},     {CM_KREUZSPEKTRUM, steuer::kShowCrossSpectrum},
        {CM_SPEKTRUM1, steuer::kShowSpectrum1},     {CM_SPEKTRUM2, steuer::kShowSpectrum2},
    };
    auto st = std::make_unique<ProgramState>();
    std::map<int, bool> checks;
    int redraws = 0;
    ViewMenuCommands commands(*st, {[&](int id, bool on) { checks[id] = on; }, [&] { ++redraws; }});
    for (const auto& e : entries) {
        SCOPED_TRACE(e.id);
        const uint8_t before = st->parameterStruct.ucsteuer[e.showByte];
        redraws = 0;
        ASSERT_TRUE(commands.run(e.id));
        EXPECT_NE(st->parameterStruct.ucsteuer[e.showByte], before);
        EXPECT_EQ(st->paprnS.ucsteuer[e.showByte], st->parameterStruct.ucsteuer[e.showByte]);
        EXPECT_EQ(checks[e.id], st->parameterStruct.ucsteuer[e.showByte] != 0);
        EXPECT_EQ(redraws, 1);
    }

    st->parameterStruct.ucsteuer[steuer::kNoiseLayout] = steuer::kNoiseBothSmall;
    ASSERT_TRUE(commands.run(CM_LECKGERAEUSCH));
    EXPECT_EQ(st->parameterStruct.ucsteuer[steuer::kNoiseLayout], steuer::kNoiseHidden);
    EXPECT_FALSE(checks[CM_LECKGERAEUSCH]);

    EXPECT_FALSE(commands.run(CM_START));  // not one of them
}

}  // namespace
}  // namespace lc
