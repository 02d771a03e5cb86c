// SPDX-License-Identifier: GPL-3.0-or-later
// The 5 x 12 window of the velocity-table dialog onto the 9 x 19 table.
#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/velocity_table.h"

namespace lc {
namespace {

TEST(VelocityTableWindow, QuartersAndTheirSwitches) {
    EXPECT_EQ(tableEditControl(0, 0), 3420);
    EXPECT_EQ(tableEditControl(4, 11), 3511);
    EXPECT_EQ(tableStandardControl(0, 0), 3580);
    EXPECT_EQ(tableStandardControl(4, 11), 3671);
    const TableWindow expected[4] = {{0, 0}, {0, 7}, {4, 0}, {4, 7}};
    for (uint8_t q = 0; q < 4; ++q) {
        EXPECT_EQ(tableWindow(q).firstMaterial, expected[q].firstMaterial);
        EXPECT_EQ(tableWindow(q).firstDiameter, expected[q].firstDiameter);
    }
    EXPECT_EQ(tableWindow(9).firstMaterial, 0);  // a damaged byte shows the first quarter
    const uint8_t diameterSwitch[4] = {1, 0, 3, 2}, materialSwitch[4] = {2, 3, 0, 1};
    for (uint8_t q = 0; q < 4; ++q) {
        EXPECT_EQ(otherDiameterHalf(q), diameterSwitch[q]);
        EXPECT_EQ(otherMaterialHalf(q), materialSwitch[q]);
    }
}

TEST(VelocityTableWindow, TextsAndStoringTheEditedCells) {
    VelocityTable table;
    std::memcpy(table, kBuiltinVelocityTable, sizeof table);
    const TableWindowTexts q3 = tableWindowTexts(table, 3);  // materials 4..8, DN 100..1000
    EXPECT_EQ(q3[0][0], " 370");                             // PE DN 100
    EXPECT_EQ(q3[3][11], " 1100");                           // Beton DN 1000
    EXPECT_EQ(q3[0][11], " ");                               // PE has no value at DN 1000

    TableWindowTexts edited = q3;
    edited[0][0] = "100";     // limited to 150
    edited[0][1] = " 2500";   // limited to 2000
    edited[1][0] = "";        // no value
    edited[1][1] = "abc";     // no value
    edited[2][0] = "1234.9";  // truncated
    edited[3][0] = "0";
    storeTableWindow(table, 3, edited);
    EXPECT_EQ(table[4][7], 150);
    EXPECT_EQ(table[4][8], 2000);
    EXPECT_EQ(table[5][7], 0);
    EXPECT_EQ(table[5][8], 0);
    EXPECT_EQ(table[6][7], 1234);
    EXPECT_EQ(table[7][7], 0);
    EXPECT_EQ(table[8][18], 400);  // untouched cells as they were
    // Cells outside the window are never written.
    EXPECT_EQ(table[4][6], kBuiltinVelocityTable[4][6]);
    EXPECT_EQ(table[3][7], kBuiltinVelocityTable[3][7]);
}

}  // namespace
}  // namespace lc
