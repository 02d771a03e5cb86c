// SPDX-License-Identifier: GPL-3.0-or-later
// The indices that option bytes give into the pipe and result arrays: every
// reader clamps a damaged byte to the last valid value, and the writers leave
// the result arrays alone while a byte is out of range.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/program_state.h"
#include "acq/measurement_setup.h"

namespace lc {
namespace {

TEST(ResultSlot, DamagedBytesAreClampedToTheLastSlot) {
    struct Case {
        uint8_t sections, kind, curve, filter;
        int section, k, v;
        bool writable;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, true},      {1, 1, 0, 1, 1, 1, 1, true},      {2, 2, 1, 0, 2, 2, 2, true},
        {2, 2, 1, 1, 2, 2, 3, true},      {3, 3, 0, 0, 2, 2, 0, false},     {200, 9, 7, 0, 2, 2, 2, false},
        {255, 255, 0, 7, 2, 2, 1, false}, {0, 0, 255, 255, 0, 0, 3, false},
    };
    for (const Case& c : cases) {
        TParameterStruct pa{};
        pa.ucsteuer[steuer::kSectionCount] = c.sections;
        pa.ucsteuer[steuer::kKind] = c.kind;
        pa.ucsteuer[steuer::kResultCurve] = c.curve;
        pa.ucsteuer[steuer::kAutoFilter] = c.filter;
        SCOPED_TRACE(testing::Message() << int(c.sections) << ' ' << int(c.kind) << ' ' << int(c.curve) << ' '
                                        << int(c.filter));
        EXPECT_EQ(steuer::sectionIndex(pa.ucsteuer), c.section);
        EXPECT_EQ(steuer::kindIndex(pa.ucsteuer), c.k);
        EXPECT_EQ(steuer::variantIndex(pa.ucsteuer), c.v);
        EXPECT_EQ(steuer::resultSlotValid(pa.ucsteuer), c.writable);
    }
}

// The transit time of the stretch is taken from the pipe of the clamped kind,
// the same slot the result panel, the pipe diagram and the report show.
TEST(ResultSlot, TransitTimeFollowsTheClampedKind) {
    TParameterStruct pa{};
    pa.flaenge[0][0][2] = 100.0f;
    pa.fvschall[0][0][2] = 1000.0f;
    pa.ucsteuer[steuer::kKind] = 9;
    paralv(pa);
    const float transit = pa.fgeslaufzeit;
    EXPECT_FLOAT_EQ(transit, 0.2f);  // 0.1 s there, doubled for an auto-correlation
}

}  // namespace
}  // namespace lc
