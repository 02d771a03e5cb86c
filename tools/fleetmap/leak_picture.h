// SPDX-License-Identifier: GPL-3.0-or-later
// The leaks of a night over its network: the pipes coloured by material and
// drawn by diameter, the loggers with their ids, each leak with its rank
// and its ±, a scale bar and a legend.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "fleet/network.h"

namespace lc::fleetmap {

struct MappedLeak {
    fleet::LonLat place;
    double uncertaintyM = 0;
    int pairs = 0;
};

QImage drawLeakPicture(const fleet::Network& network, const std::vector<MappedLeak>& leaks, int width, int height);

}  // namespace lc::fleetmap
