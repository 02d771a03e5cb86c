// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/geodesy.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

namespace lc::fleet {

double geodesicMetres(LonLat a, LonLat b) {
    double s = 0;
    // GeographicLib takes latitude before longitude, the reverse of the order in LonLat's name.
    GeographicLib::Geodesic::WGS84().Inverse(a.lat, a.lon, b.lat, b.lon, s);
    return s;
}

LonLat pointAlong(LonLat a, LonLat b, double metres) {
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    double s = 0, azimuth1 = 0, azimuth2 = 0;
    // Only azimuth1, the heading at `a`, is used afterwards; `metres` is not limited to s, so a
    // larger value runs on past `b`.
    g.Inverse(a.lat, a.lon, b.lat, b.lon, s, azimuth1, azimuth2);
    LonLat p;
    g.Direct(a.lat, a.lon, azimuth1, metres, p.lat, p.lon);
    return p;
}

LocalPlane::LocalPlane(LonLat o) : origin(o) {
    // The radii of curvature of the ellipsoid at the origin's latitude.
    const double a = GeographicLib::Constants::WGS84_a();
    const double f = GeographicLib::Constants::WGS84_f();
    const double e2 = f * (2 - f);
    const double phi = o.lat * M_PI / 180.0;
    const double w = std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    // The radius along the meridian; the one across it, a / w, shrinks with cos(phi) because
    // parallels get shorter towards the poles.
    metresPerDegreeLat = a * (1 - e2) / (w * w * w) * M_PI / 180.0;
    metresPerDegreeLon = a / w * std::cos(phi) * M_PI / 180.0;
}

double LocalPlane::x(LonLat p) const {
    double dlon = p.lon - origin.lon;
    // Takes the short way over the 180th meridian: from 179.9 to -179.9 the difference is -359.8,
    // which becomes 0.2 degrees.
    if (dlon > 180) dlon -= 360;
    if (dlon < -180) dlon += 360;
    return dlon * metresPerDegreeLon;
}

double LocalPlane::y(LonLat p) const { return (p.lat - origin.lat) * metresPerDegreeLat; }

}  // namespace lc::fleet
