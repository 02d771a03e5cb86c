// SPDX-License-Identifier: GPL-3.0-or-later
// The velocity-table dialog's window: 5 materials x 12 diameters of the 9 x 19
// individual table, the quarter chosen by ucsteuer[steuer::kTableQuarter], the switches between
// the halves, and reading the edited cells back into the table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "acq/measurement_state.h"
#include "dialogs/velocity_tables.h"

namespace lc {

inline constexpr int kWindowMaterials = 5;
inline constexpr int kWindowDiameters = 12;
using TableWindowTexts = std::array<std::array<std::string, kWindowDiameters>, kWindowMaterials>;

// Control ids of dialog 208; a label's id is also the id of its text. The
// cells lie 20 ids a row below the diameter headings (tableEditControl).
namespace table_ids {
enum Control : int {
    kTitle = 3201,
    kDiameterRowHeading = 1440,
    kFirstDiameterHeading = 3400,  // + column
    kFirstMaterialName = 1441,     // + row
    kOtherDiameters = 3091,
    kOtherMaterials = 3090,
};
}  // namespace table_ids

// Edit cell and small standard cell of window row r (0..4), column c (0..11).
int tableEditControl(int r, int c);
int tableStandardControl(int r, int c);

struct TableWindow {
    int firstMaterial;  // 0 or 4
    int firstDiameter;  // 0 or 7
};
// The window of quarter q (0..3; other values count as 0).
TableWindow tableWindow(uint8_t quarter);
uint8_t otherDiameterHalf(uint8_t quarter);  // 0 <-> 1, 2 <-> 3
uint8_t otherMaterialHalf(uint8_t quarter);  // 0 <-> 2, 1 <-> 3

// " " + the value, or " " alone for no value.
std::string tableWindowText(int32_t v);
// The cells of the window from a table.
TableWindowTexts tableWindowTexts(const VelocityTable& table, uint8_t quarter);

// The edited cells into the table at the window of `quarter`: a number other
// than 0 is limited to 150..2000 m/s and truncated; an empty or non-numeric
// cell stores 0 (no value).
void storeTableWindow(VelocityTable& table, uint8_t quarter, const TableWindowTexts& cells);

}  // namespace lc
