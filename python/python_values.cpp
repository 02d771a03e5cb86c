// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/python_values.h"

#include <optional>
#include <string>

#include "engine/json_schema_version.h"
#include "engine/result_json.h"

namespace lc::python {
namespace {

// Returns the position of the text in names, and that position is the value stored in the settings
// record. With "cross", "auto1", "auto2" the text "auto1" gives 1. The order of a list at a call
// is therefore part of its meaning: add or move a name only together with the numbers the engine
// uses. The comparison is case-sensitive.
uint8_t choose(const py::handle& value, const char* name, std::initializer_list<const char*> names) {
    const std::string text = py::str(value);
    uint8_t index = 0;
    for (const char* n : names) {
        if (text == n) return index;
        ++index;
    }
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : "|") + std::string(n);
    throw py::value_error(std::string(name) + ": expected " + list);
}

engine::Band bandOf(const py::handle& value, const char* name) {
    // The borrow checks nothing by itself. The sequence test has to come before size(), which
    // would raise its own error for a plain number, and strings are ruled out because a text of
    // two characters is also a sequence of length two.
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
    if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) || pair.size() != 2)
        throw py::value_error(std::string(name) + ": give (LOW, HIGH) in Hz");
    return engine::Band{pair[0].cast<float>(), pair[1].cast<float>()};
}

}  // namespace

// Starts from a default record and overwrites what the keywords name, so a setting that is not
// given keeps the engine's default. It reads Python objects throughout and must be called with the
// GIL held.
engine::Settings settingsFrom(const py::dict& kwargs) {
    engine::Settings s;
    engine::EvaluationSettings& e = s.evaluation;
    for (const auto& [key, value] : kwargs) {
        const std::string name = py::str(key);
        // None counts as not given, so a caller can pass an optional setting through without
        // testing it.
        if (value.is_none()) continue;
        if (name == "sections") {
            for (const py::handle section : value) {
                const py::sequence lv = py::reinterpret_borrow<py::sequence>(section);
                // Without the string test, a two-character text would pass as a pair and fail
                // later in the cast.
                if (py::isinstance<py::str>(section) || lv.size() != 2)
                    throw py::value_error("sections: give (LENGTH, VELOCITY) pairs");
                e.sections.push_back(engine::Section{lv[0].cast<float>(), lv[1].cast<float>()});
            }
            if (e.sections.empty()) throw py::value_error("sections: give one to three sections L:V");
        } else if (name == "passes") {
            // The text "all" sets a flag of its own and leaves the number of passes at its
            // default. A float such as 16.0 is not rounded: pybind11's cast to int does not take
            // it.
            if (py::isinstance<py::str>(value)) {
                if (py::str(value).cast<std::string>() != "all")
                    throw py::value_error("passes: a whole number or \"all\"");
                s.run.allPasses = true;
            } else {
                s.run.passes = value.cast<int>();
            }
        } else if (name == "band") {
            if (py::isinstance<py::str>(value)) {
                if (py::str(value).cast<std::string>() != "coherent")
                    throw py::value_error("band: (LOW, HIGH) or \"coherent\"");
                e.coherentBand = true;
            } else {
                e.band = bandOf(value, "band");
            }
        } else if (name == "exclude") {
            for (const py::handle band : value) e.excluded.push_back(bandOf(band, "exclude"));
        } else if (name == "kind") {
            e.kind = choose(value, "kind", {"cross", "auto1", "auto2"});
        } else if (name == "curve") {
            e.curve = choose(value, "curve", {"corr", "top"});
        } else if (name == "window") {
            e.window = choose(value, "window", {"rect", "hanning"});
        } else if (name == "auto_filter") {
            e.autoFilter = value.cast<bool>();
        } else if (name == "suppression") {
            // Here "manual" is 0, "auto" 1 and "off" 2, an order that differs from the one in the
            // help text.
            s.run.suppression = choose(value, "suppression", {"manual", "auto", "off"});
        } else if (name == "combine") {
            s.run.combine = choose(value, "combine", {"sum", "average"});
        } else if (name == "sampling_hz") {
            s.run.samplingHz = value.cast<float>();
        } else if (name == "program_dir") {
            // str() lets a pathlib.Path serve as well as a text.
            s.programFolder = py::str(value);
        } else if (name == "out") {
            s.outFile = py::str(value);
        } else {
            throw py::type_error("unexpected keyword argument '" + name + "'");
        }
    }
    return s;
}

// The view borrows the array's memory and does not hold a reference. evaluateArrays keeps the
// arrays alive through its parameters, rowOf through the fields of the row.
engine::ChannelView channelOf(const py::array& a, const char* name) {
    if (a.ndim() != 1)
        throw py::value_error(std::string(name) + " must be one-dimensional, not of " + std::to_string(a.ndim()) +
                              " dimensions");
    engine::ChannelView v;
    // The dtypes are compared as objects, not by kind and size. An array in the other byte order
    // has a different dtype object and ends in the error below, so its bytes are not read the
    // wrong way round.
    if (a.dtype().is(py::dtype::of<int16_t>()))
        v.type = engine::SampleType::Int16;
    else if (a.dtype().is(py::dtype::of<int32_t>()))
        v.type = engine::SampleType::Int32;
    else if (a.dtype().is(py::dtype::of<float>()))
        v.type = engine::SampleType::Float32;
    else if (a.dtype().is(py::dtype::of<double>()))
        v.type = engine::SampleType::Float64;
    else
        throw py::value_error(std::string(name) + ": samples of int16, int32, float32 or float64 are taken, not " +
                              py::str(a.dtype()).cast<std::string>());
    v.data = a.data();
    v.count = std::size_t(a.shape(0));
    // The stride is in bytes and can be negative. For int16, a[::2] has stride 4, and a[::-1] has
    // stride -2 with data() at the last element in memory.
    v.strideBytes = a.strides(0);
    return v;
}

// Walks the JSON recursively and builds new Python objects, so the GIL must be held.
py::object toPython(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::null: return py::none();
        case nlohmann::ordered_json::value_t::boolean: return py::bool_(j.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer: return py::int_(j.get<int64_t>());
        // Unsigned numbers have a case of their own because those from 2**63 upwards do not fit
        // int64_t.
        case nlohmann::ordered_json::value_t::number_unsigned: return py::int_(j.get<uint64_t>());
        case nlohmann::ordered_json::value_t::number_float: return py::float_(j.get<double>());
        case nlohmann::ordered_json::value_t::string: return py::str(j.get<std::string>());
        case nlohmann::ordered_json::value_t::array: {
            py::list list;
            for (const auto& item : j) list.append(toPython(item));
            return list;
        }
        case nlohmann::ordered_json::value_t::object: {
            py::dict dict;
            for (const auto& [key, value] : j.items()) dict[py::str(key)] = toPython(value);
            return dict;
        }
        default: return py::none();
    }
}

// Warnings are issued first, and just for a run that succeeded. If the caller's filter turns
// warnings into errors, PyErr_WarnEx returns a negative value and the pending exception is thrown
// in place of the result.
py::dict resultOrRaise(const engine::Outcome& outcome) {
    // What went wrong beside the result, as the CLI says it on standard error.
    if (outcome.result && outcome.failure == engine::Failure::None)
        for (const std::string& w : outcome.warnings)
            if (PyErr_WarnEx(PyExc_RuntimeWarning, w.c_str(), 2) < 0) throw py::error_already_set();
    if (!outcome.result) {
        if (outcome.failure == engine::Failure::Usage) throw py::value_error(outcome.error);
        // The error is set through the C API and then picked up by error_already_set, which
        // carries it to Python as the pending exception.
        PyErr_SetString(PyExc_OSError, outcome.error.c_str());
        throw py::error_already_set();
    }
    if (outcome.failure != engine::Failure::None) {
        // A device that ended the run early: the passes measured are reported.
        std::string text;
        // Here the message comes from the warnings and not from outcome.error: "a" and "b" give
        // "a; b".
        for (const std::string& w : outcome.warnings) text += (text.empty() ? "" : "; ") + w;
        PyErr_SetString(PyExc_OSError, text.c_str());
        throw py::error_already_set();
    }
    return toPython(engine::versioned(engine::resultJson(*outcome.result)));
}

}  // namespace lc::python
