// SPDX-License-Identifier: GPL-3.0-or-later
// A pipe's sound velocity from the program's velocity table, as the pipe
// data dialog takes it: the material's row, the column of the nominal
// diameter nearest the pipe's, and only a value the table holds.
#pragma once

#include <optional>
#include <string>

#include "dialogs/velocity_tables.h"
#include "fleet/network.h"

namespace lc::fleet {

// The table's row of a material: its name in the table (Guss, Stahl, AZ,
// PVC, PE, Kupfer, Blei, Beton) or the English one (cast iron, steel,
// asbestos cement, ...), in any case; nullopt for another.
std::optional<int> materialRow(const std::string& material);

// A lookup into `table` (kept by the caller).
VelocityLookup tableVelocity(const VelocityTable& table);

}  // namespace lc::fleet
