// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/table_velocity.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "dialogs/pipe_data.h"

namespace lc::fleet {
namespace {

// Finds a velocity in two steps: the material's name, in lower case, selects a table row, and the
// diameter selects the nearest column. Either an unknown material or an entry below the lowest
// valid velocity ends in nullopt.
std::string lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The whole name must match after lowering; surrounding blanks are not removed.
std::optional<int> materialRow(const std::string& material) {
    static const std::map<std::string, int> rows{
        {"guss", 0},   {"cast iron", 0}, {"ductile iron", 0}, {"iron", 0},  {"stahl", 1},  {"steel", 1},
        {"az", 2},     {"asbestos cement", 2}, {"ac", 2},     {"pvc", 3},   {"pe", 4},     {"hdpe", 4},
        {"polyethylene", 4}, {"kupfer", 5}, {"copper", 5},   {"blei", 6},  {"lead", 6},   {"beton", 7},
        {"concrete", 7}};
    auto it = rows.find(lowered(material));
    if (it == rows.end()) return std::nullopt;
    return it->second;
}

// The lookup holds a reference, so later changes to the table show in its answers.
VelocityLookup tableVelocity(const VelocityTable& table) {
    return [&table](const std::string& material, double diameterMm) -> std::optional<double> {
        const std::optional<int> row = materialRow(material);
        if (!row) return std::nullopt;
        int column = 0;
        // A tie keeps the earlier column: between neighbours of 100 and 150, 125 stays with
        // whichever comes first.
        for (int d = 1; d < kDiameterCount; ++d)
            if (std::fabs(kNominalDiameters[d] - diameterMm) < std::fabs(kNominalDiameters[column] - diameterMm))
                column = d;
        const int32_t v = table[*row][column];
        if (v < kLowestTableVelocity) return std::nullopt;
        return double(v);
    };
}

}  // namespace lc::fleet
