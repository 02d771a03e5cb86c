// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe-data form: which cell a click takes, the order in which clicks
// fill the sections, the blinking number and what OK stores.
#include <gtest/gtest.h>

#include <memory>

#include "app/program_state.h"
#include "dialogs/pipe_data.h"

namespace lc {
namespace {

// Drives the pipe-data form without a window: fill turns the record into text rows, click puts a
// table cell's material, diameter and velocity into the row whose turn it is, blink and
// showNumbers switch the section numbers, and store writes the rows back as numbers. The count
// byte is one less than the number of sections, so 2 means three, and it is also the middle index
// of the length, velocity, diameter and material fields. The state built here has sections of
// length 100, 200 and 300, all DN 150, with materials 0, 1 and 2.
std::unique_ptr<ProgramState> threeSections() {
    auto st = std::make_unique<ProgramState>();
    setBuiltinVelocityTable(*st);
    TParameterStruct& pa = st->paS;
    pa.ucsteuer[steuer::kSectionCount] = 2;
    pa.ucsteuer[steuer::kKind] = steuer::kKindCross;
    for (int s = 0; s < 3; ++s) {
        pa.flaenge[s][2][0] = 100.0f * float(s + 1);
        pa.fvschall[s][2][0] = 1000.0f + float(s);
        pa.frohrdn[s][2][0] = 150.0f;
        pa.crohrmat[s][2][0] = uint8_t(s);
    }
    return st;
}

TEST(PipeDataForm, CellIdsMapBothWays) {
    // An id is 3580 + 20 * material + diameter: {8, 18} gives 3580 + 160 + 18 = 3758. A row has 19
    // diameters, so its twentieth id, such as 3599, belongs to no cell.
    EXPECT_EQ(tableCellControl({0, 0}), 3580);
    EXPECT_EQ(tableCellControl({0, 18}), 3598);
    EXPECT_EQ(tableCellControl({8, 18}), 3758);
    for (int id : {3580, 3598, 3600, 3758}) ASSERT_TRUE(tableCellOf(id)) << id;
    EXPECT_EQ(tableCellOf(3600)->material, 1);
    EXPECT_EQ(tableCellOf(3600)->diameter, 0);
    // The ids between two rows and around the table are no cells.
    for (int id : {3579, 3599, 3619, 3759, 3760, 0, 1441}) EXPECT_FALSE(tableCellOf(id)) << id;
}

TEST(PipeDataForm, ClicksFillTheSectionsInTurnAndSkipCellsWithoutValue) {
    auto st = threeSections();
    PipeDataForm f;
    f.fill(*st, st->paS);
    EXPECT_EQ(f.sections, 3);
    EXPECT_EQ(f.rows[1].length, "200");
    EXPECT_EQ(f.rows[0].material, "Guss");

    // Guss has no value at DN 20; the Beton row starts at DN 300.
    EXPECT_FALSE(f.click(*st, *st, st->paS, {0, 0}));
    EXPECT_FALSE(f.click(*st, *st, st->paS, {7, 11}));
    // ucfolge is the index of the section the next click fills; a refused click does not move it
    // on.
    EXPECT_EQ(f.ucfolge, 0);

    ASSERT_TRUE(f.click(*st, *st, st->paS, {1, 7}));   // Stahl DN 100: 1260
    ASSERT_TRUE(f.click(*st, *st, st->paS, {3, 2}));   // PVC DN 30: 600
    ASSERT_TRUE(f.click(*st, *st, st->paS, {7, 18}));  // Beton DN 1000: 1100
    EXPECT_EQ(f.ucfolge, 0);
    ASSERT_TRUE(f.click(*st, *st, st->paS, {8, 9}));  // the fourth fills section 1 again: User DN 150, 850
    EXPECT_EQ(f.rows[0].velocity, "850");
    EXPECT_EQ(f.rows[0].material, "User");
    EXPECT_EQ(f.rows[0].diameter, "150");
    EXPECT_EQ(f.rows[1].velocity, "600");
    EXPECT_EQ(f.rows[1].diameter, "30");
    EXPECT_EQ(f.rows[2].material, "Beton");
    EXPECT_EQ(f.ucfolge, 1);
    // ireihe keeps the material row of each section; the 8 has replaced the 1 of the first click.
    EXPECT_EQ(f.ireihe, (std::array<int, 3>{8, 3, 7}));
}

TEST(PipeDataForm, ValuesBelow150AreNoChoice) {
    auto st = threeSections();
    // The limit itself counts as a value: 149 is refused, 150 accepted.
    st->ivmat[4][1] = 149;
    st->ivmat[4][2] = 150;
    PipeDataForm f;
    f.fill(*st, st->paS);
    EXPECT_FALSE(f.click(*st, *st, st->paS, {4, 1}));
    EXPECT_TRUE(f.click(*st, *st, st->paS, {4, 2}));
    // The individual table is the one in use when byte 37 says so.
    st->paS.ucsteuer[steuer::kVelocityTable] = 1;
    // ivmat still holds 150 in this cell, so the refusal shows that the other table is read, and
    // at the click, since fill is not called again.
    st->ivmatind[4][2] = 0;
    EXPECT_FALSE(f.click(*st, *st, st->paS, {4, 2}));
}

TEST(PipeDataForm, OneSectionNeitherNumbersNorBlinking) {
    auto st = threeSections();
    st->paS.ucsteuer[steuer::kSectionCount] = 0;
    PipeDataForm f;
    f.fill(*st, st->paS);
    EXPECT_FALSE(f.headerShown);
    for (int i = 0; i < 4; ++i) {
        f.blink();
        EXPECT_EQ(f.numberShown, (std::array<bool, 3>{false, false, false}));
    }
    // With one section the turn wraps at once, so the second click overwrites the first.
    EXPECT_TRUE(f.click(*st, *st, st->paS, {1, 0}));
    EXPECT_TRUE(f.click(*st, *st, st->paS, {1, 1}));
    EXPECT_EQ(f.ucfolge, 0);
    EXPECT_EQ(f.rows[0].velocity, "1385");

    // With two sections the number of the next section blinks.
    st->paS.ucsteuer[steuer::kSectionCount] = 1;
    f.fill(*st, st->paS);
    // ucst sets the phase: from 0 the next blink shows the number and the one after hides it. The
    // second number stays lit, and the third, beyond the count, dark.
    f.ucst = 0;
    f.blink();
    EXPECT_EQ(f.numberShown, (std::array<bool, 3>{true, true, false}));
    f.blink();
    EXPECT_EQ(f.numberShown, (std::array<bool, 3>{false, true, false}));
    // Called in the dark phase, so the first number has to come back.
    f.showNumbers();
    EXPECT_EQ(f.numberShown, (std::array<bool, 3>{true, true, false}));
}

TEST(PipeDataForm, StoreLimitsLengthsAndVelocities) {
    struct Case {
        const char* length;
        const char* velocity;
        float storedLength, storedVelocity;
    };
    // Lengths are held to 1 to 3000 and velocities to 150 to 2000; text without a number takes the
    // lower limit.
    const Case cases[] = {
        {"0", "100", 1.0f, 150.0f},           {"5000", "2500", 3000.0f, 2000.0f},       {"abc", "", 1.0f, 150.0f},
        {"123.45", "1260", 123.45f, 1260.0f}, {"1234567", "9999999", 3000.0f, 2000.0f},
    };
    for (const Case& c : cases) {
        auto st = threeSections();
        PipeDataForm f;
        f.fill(*st, st->paS);
        f.rows[1].length = c.length;
        f.rows[1].velocity = c.velocity;
        f.store(st->paS);
        EXPECT_FLOAT_EQ(st->paS.flaenge[1][2][0], c.storedLength) << c.length;
        EXPECT_FLOAT_EQ(st->paS.fvschall[1][2][0], c.storedVelocity) << c.velocity;
        EXPECT_FLOAT_EQ(st->paS.flaenge[0][2][0], 100.0f);  // the others as they were
    }
}

TEST(PipeDataForm, MissingDiameterShownAsDashesAndStoredAsZero) {
    auto st = threeSections();
    st->paS.frohrdn[2][2][0] = kMissingDiameter;
    PipeDataForm f;
    f.fill(*st, st->paS);
    EXPECT_EQ(f.rows[2].diameter, "- - - -");
    f.store(st->paS);
    // The dashes are no number, so the kMissingDiameter marker does not survive a store.
    EXPECT_EQ(float(st->paS.frohrdn[2][2][0]), 0.0f);
    EXPECT_EQ(float(st->paS.frohrdn[1][2][0]), 150.0f);
}

TEST(PipeDataForm, FirstLengthIsTheThreePointLengthOfItsPhase) {
    for (uint8_t phase : {0, 1, 2, 3}) {
        auto st = threeSections();
        TParameterStruct& pa = st->paS;
        pa.ucsteuer[steuer::kSectionCount] = 0;
        pa.ucsteuer[steuer::kThreePointPhase] = phase;
        // Both lengths start at 7 so that the one not written can be told apart: phases 0 and 1
        // write index 0, phases 2 and 3 index 1.
        pa.flaenge3pkt[0] = pa.flaenge3pkt[1] = 7.0f;
        PipeDataForm f;
        f.fill(*st, pa);
        f.rows[0].length = "321";
        f.store(pa);
        EXPECT_EQ(float(pa.flaenge[0][0][0]), 321.0f);
        EXPECT_EQ(float(pa.flaenge3pkt[phase >= 2 ? 1 : 0]), 321.0f) << int(phase);
        EXPECT_EQ(float(pa.flaenge3pkt[phase >= 2 ? 0 : 1]), 7.0f) << int(phase);
    }
}

}  // namespace
}  // namespace lc
