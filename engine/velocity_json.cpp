// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/velocity_json.h"

#include "engine/json_schema_version.h"

namespace lc::engine {

// Turns a velocity calculation into one JSON object, the inputs first and the estimate after them,
// with the restraint written as its text name.
const char* restraintName(Restraint restraint) {
    switch (restraint) {
        case Restraint::UpstreamAnchor: return "upstream";
        case Restraint::ExpansionJoints: return "joints";
        case Restraint::Anchored: break;
    }
    // Anchored breaks out of the switch to here, so a value outside the enumeration gets this name
    // too.
    return "anchored";
}

nlohmann::ordered_json velocityJson(const VelocityQuestion& q, const VelocityEstimate& e) {
    using Json = nlohmann::ordered_json;
    // ordered_json keeps the members in the order written here. Pascals are divided by 1e9, so
    // 2.1e11 Pa appears as 210. Without a water temperature the key temperature_c stays, holding
    // null, and fluid reads "given".
    return versioned(Json{{"material", q.material.key},
                          {"outer_diameter_mm", q.outerDiameterMm},
                          {"wall_mm", q.wallMm},
                          {"fluid", q.waterTemperatureC ? "water" : "given"},
                          {"temperature_c", q.waterTemperatureC ? Json(*q.waterTemperatureC) : Json(nullptr)},
                          {"bulk_modulus_gpa", q.fluid.bulkModulusPa / 1e9},
                          {"density_kg_m3", q.fluid.densityKgM3},
                          {"restraint", restraintName(q.restraint)},
                          {"modulus_gpa", q.material.modulusPa / 1e9},
                          {"modulus_spread", q.material.spread},
                          {"velocity_mps", e.velocity},
                          {"velocity_low_mps", e.low},
                          {"velocity_high_mps", e.high},
                          {"velocity_uncertainty", e.relativeUncertainty()}});
}

}  // namespace lc::engine
