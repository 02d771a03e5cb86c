// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/pipe_velocity_binding.h"

#include <stdexcept>

#include "dsp/pipe_velocity.h"
#include "engine/settings_check.h"
#include "engine/velocity_json.h"
#include "python/python_values.h"

namespace py = pybind11;

namespace lc::python {
namespace {

Restraint restraintNamed(const std::string& name) {
    if (name == "anchored") return Restraint::Anchored;
    if (name == "upstream") return Restraint::UpstreamAnchor;
    if (name == "joints") return Restraint::ExpansionJoints;
    throw py::value_error("restraint: \"" + name + "\" is not one of anchored, upstream, joints");
}

// Two ways to a fluid: a given modulus and density win, and the temperature is then not looked at;
// without them it is water at the temperature.
Fluid fluidOf(double temperatureC, std::optional<double> bulkModulusGPa, std::optional<double> densityKgM3) {
    if (bulkModulusGPa.has_value() != densityKgM3.has_value())
        throw py::value_error("bulk_modulus_gpa and density_kg_m3 are given together or not at all");
    if (bulkModulusGPa) {
        // Written as a negated comparison so that NaN is refused as well: NaN > 0 is false. The
        // modulus is then scaled from GPa to Pa, 2.2 becoming 2.2e9.
        if (!(*bulkModulusGPa > 0) || !(*densityKgM3 > 0))
            throw py::value_error("the fluid's bulk modulus and density must be more than 0");
        return Fluid{*bulkModulusGPa * 1e9, *densityKgM3};
    }
    if (std::string problem = engine::waterTemperatureProblem(temperatureC); !problem.empty())
        throw py::value_error("temperature: " + problem);
    // The optional from water() is dereferenced without a test, so the temperature check above
    // must stay in front of it.
    return *water(temperatureC);
}

}  // namespace

// Inputs are checked in the order material, wall, fluid, restraint, and the first problem found is
// the one raised. findPipeMaterial's pointer is dereferenced below on the strength of the material
// check.
py::dict pipeVelocity(const std::string& material, double odMm, double wallMm, double temperatureC,
                      const std::string& restraint, std::optional<double> bulkModulusGPa,
                      std::optional<double> densityKgM3) {
    if (std::string problem = engine::materialProblem(material); !problem.empty())
        throw py::value_error("material: " + problem);
    // The calculation takes metres: 110 mm with a 10 mm wall becomes 0.11 and 0.01. The JSON
    // further down gets the millimetres as given.
    const PipeWall wall{odMm / 1000.0, wallMm / 1000.0};
    if (std::string problem = engine::pipeWallProblem(wall); !problem.empty()) throw py::value_error(problem);
    const PipeMaterial* m = findPipeMaterial(material);
    const Fluid fluid = fluidOf(temperatureC, bulkModulusGPa, densityKgM3);
    const Restraint chosen = restraintNamed(restraint);
    // The qualifier selects the calculation in lc, not this binding of the same name.
    const VelocityEstimate e = lc::pipeVelocity(fluid, *m, wall, chosen);
    const std::optional<double> waterTemperature = bulkModulusGPa ? std::nullopt : std::optional<double>(temperatureC);
    return py::dict(toPython(engine::velocityJson({*m, odMm, wallMm, fluid, waterTemperature, chosen}, e)));
}

}  // namespace lc::python
