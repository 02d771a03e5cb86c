// SPDX-License-Identifier: GPL-3.0-or-later
// Python values into the engine's records and back: keyword arguments into
// a settings record, numpy arrays into channel views read in place, the
// result's JSON into dicts and lists.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace lc::python {

namespace py = pybind11;

// The settings of evaluate's keyword arguments; ValueError for a value the
// engine does not take.
engine::Settings settingsFrom(const py::dict& kwargs);

// A one-dimensional numpy array of int16, int32, float32 or float64, read
// in place (any stride); ValueError for another shape or type. The array
// must be kept alive while the view is used.
engine::ChannelView channelOf(const py::array& a, const char* name);

// The JSON of a result as Python objects (dicts keep the field order).
py::object toPython(const nlohmann::ordered_json& j);

// The result of an outcome as a dict with "schema_version" first, or the
// exception of its failure: ValueError for settings or arrays the engine
// refuses, OSError for a file or a device.
py::dict resultOrRaise(const engine::Outcome& outcome);

}  // namespace lc::python
