// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr.velocity: the sound velocity of a fluid-filled pipe from its
// material and dimensions, as `leakcorr-cli velocity --json` gives it.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace lc::python {

pybind11::dict pipeVelocity(const std::string& material, double odMm, double wallMm, double temperatureC,
                            const std::string& restraint, std::optional<double> bulkModulusGPa,
                            std::optional<double> densityKgM3);

}  // namespace lc::python
