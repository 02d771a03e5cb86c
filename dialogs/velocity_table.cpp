// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/velocity_table.h"

#include <cmath>
#include <cstdlib>

#include "view/format.h"

namespace lc {
namespace {

constexpr float kVelocityMin = 150.0f, kVelocityMax = 2000.0f;
// The pitch of 20 leaves room for the 12 columns, so rows never share ids: edits run from 3420 to
// 3511, standard cells from 3580 to 3671.
constexpr int kIdBase = table_ids::kFirstDiameterHeading, kRowPitch = 20;
constexpr int kStandardRowOffset = 8;  // the small rows lie eight id rows below the edits

}  // namespace

int tableEditControl(int r, int c) { return kIdBase + kRowPitch * (r + 1) + c; }
int tableStandardControl(int r, int c) { return kIdBase + kRowPitch * (r + 1 + kStandardRowOffset) + c; }

// Bit 1 selects the material half, bit 0 the diameter half; 3 gives {4, 7}. The halves overlap in
// row 4 and columns 7 to 11, and the last window ends exactly at row 8, column 18.
TableWindow tableWindow(uint8_t quarter) {
    if (quarter > 3) quarter = 0;
    return {quarter & 2 ? 4 : 0, quarter & 1 ? 7 : 0};
}

// Flipping one bit keeps the other half selected: 2 becomes 3 here and 0 in otherMaterialHalf.
uint8_t otherDiameterHalf(uint8_t quarter) { return uint8_t((quarter > 3 ? 0 : quarter) ^ 1); }
uint8_t otherMaterialHalf(uint8_t quarter) { return uint8_t((quarter > 3 ? 0 : quarter) ^ 2); }

// The leading blank does no harm on the way back, because strtof skips it.
std::string tableWindowText(int32_t v) { return v == 0 ? std::string(" ") : " " + std::to_string(v); }

TableWindowTexts tableWindowTexts(const VelocityTable& table, uint8_t quarter) {
    const TableWindow w = tableWindow(quarter);
    TableWindowTexts texts;
    for (int r = 0; r < kWindowMaterials; ++r)
        for (int c = 0; c < kWindowDiameters; ++c)
            texts[size_t(r)][size_t(c)] = tableWindowText(table[w.firstMaterial + r][w.firstDiameter + c]);
    return texts;
}

void storeTableWindow(VelocityTable& table, uint8_t quarter, const TableWindowTexts& cells) {
    const TableWindow w = tableWindow(quarter);
    for (int r = 0; r < kWindowMaterials; ++r) {
        for (int c = 0; c < kWindowDiameters; ++c) {
            float v = std::strtof(cells[size_t(r)][size_t(c)].c_str(), nullptr);
            if (std::isnan(v)) v = 0.0f;
            // Zero bypasses the limits, otherwise an empty cell would turn into 150. A NaN has to
            // be gone by now, as it compares unequal to 0. "1234.7" is stored as 1234, "20" as
            // 150.
            if (v != 0.0f) v = minmax(kVelocityMin, v, kVelocityMax);
            table[w.firstMaterial + r][w.firstDiameter + c] = int32_t(v);
        }
    }
}

}  // namespace lc
