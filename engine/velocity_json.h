// SPDX-License-Identifier: GPL-3.0-or-later
// The velocity calculator's answer as the JSON object of
// `leakcorr-cli velocity --json` and of the Python module's velocity().
#pragma once

#include <nlohmann/json.hpp>

#include <optional>

#include "dsp/pipe_velocity.h"

namespace lc::engine {

struct VelocityQuestion {
    const PipeMaterial& material;
    double outerDiameterMm = 0;
    double wallMm = 0;
    Fluid fluid;
    std::optional<double> waterTemperatureC;  // nothing: a fluid given by value
    Restraint restraint = Restraint::Anchored;
};

// The restraint's name as the command line and the module take it.
const char* restraintName(Restraint restraint);

// The question and its estimate, schema_version first.
nlohmann::ordered_json velocityJson(const VelocityQuestion& q, const VelocityEstimate& e);

}  // namespace lc::engine
