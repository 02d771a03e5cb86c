// SPDX-License-Identifier: GPL-3.0-or-later
// Lengths and places on the WGS 84 ellipsoid (GeographicLib), and a plane
// about a point for the small distances of snapping and indexing.
#pragma once

#include "fleet/network.h"

namespace lc::fleet {

// The geodesic distance in metres.
double geodesicMetres(LonLat a, LonLat b);

// The point `metres` along the geodesic from `a` towards `b`.
LonLat pointAlong(LonLat a, LonLat b, double metres);

// An equirectangular plane about `origin` in metres: exact to well under a
// millimetre over the few metres of a snap, and good enough to file
// features into the cells of an index.
struct LocalPlane {
    explicit LocalPlane(LonLat origin);
    double x(LonLat p) const;
    double y(LonLat p) const;

    LonLat origin;
    double metresPerDegreeLon;
    double metresPerDegreeLat;
};

}  // namespace lc::fleet
