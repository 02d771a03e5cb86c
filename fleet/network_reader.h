// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a logger network from any vector format GDAL reads (GeoJSON,
// GeoPackage, Shapefile, ...): every layer, line features as pipes and point
// features as loggers, converted from the layer's reference system to WGS 84.
#pragma once

#include <string>
#include <vector>

#include "fleet/network.h"

namespace lc::fleet {

// False with `errors` naming each feature that cannot be taken (a pipe
// without geometry, id or a velocity, a logger without id) or the file that
// GDAL cannot read. Velocities missing from the file come from `velocity`.
bool readNetwork(const std::string& path, const VelocityLookup& velocity, Network& network,
                 std::vector<std::string>& errors);

}  // namespace lc::fleet
