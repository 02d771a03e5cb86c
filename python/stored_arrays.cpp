// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/stored_arrays.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/program_state.h"
#include "engine/engine.h"
#include "engine/json_schema_version.h"
#include "engine/result_json.h"
#include "engine/result_record.h"
#include "python/python_values.h"

namespace lc::python {
namespace {

// The first `count` values of a buffer (fewer when it holds fewer), copied:
// the state goes when read_cor returns.
py::array_t<float> arrayOf(const std::vector<float>& values, std::size_t count) {
    // A buffer shorter than `count` gives a shorter array, so the copy never reads past its end.
    const std::size_t n = std::min(count, values.size());
    py::array_t<float> a(static_cast<py::ssize_t>(n));
    std::copy_n(values.begin(), n, a.mutable_data());
    return a;
}

// Element i is (i - first) * step, so `first` is the index that gets zero: steps(5, 0.5, 2) yields
// -1, -0.5, 0, 0.5, 1.
py::array_t<float> steps(std::size_t count, float step, float first) {
    py::array_t<float> a(static_cast<py::ssize_t>(count));
    float* out = a.mutable_data();
    for (std::size_t i = 0; i < count; ++i) out[i] = (float(i) - first) * step;
    return a;
}

}  // namespace

py::dict readCor(const std::string& path) {
    std::string error;
    std::unique_ptr<ProgramState> st;
    {
        // The file is opened without the interpreter lock so that other Python threads can run;
        // the block ends before the Python calls below, which need the lock again.
        py::gil_scoped_release unlocked;
        st = engine::openStored(path, error);
    }
    if (!st) {
        // error_already_set takes over the pending Python error, so it must be set before the
        // throw.
        PyErr_SetString(PyExc_OSError, error.c_str());
        throw py::error_already_set();
    }
    const TParameterStruct& pa = st->parameterStruct;
    // Bins 0 to N/2 inclusive: N = 1024 gives 513. The same count limits the correlation curves
    // below.
    const std::size_t bins = std::size_t(pa.uiberechpkte / 2) + 1;
    py::dict d;
    d["settings"] = toPython(engine::versioned(engine::resultJson(engine::resultRecord(*st, false))));
    d["frequency_hz"] = steps(bins, pa.ffreqinc, 0.0f);
    d["spectrum1"] = arrayOf(st->fspec1, bins);
    d["spectrum2"] = arrayOf(st->fspec2, bins);
    d["cross_real"] = arrayOf(st->fspec12real, bins);
    d["cross_imag"] = arrayOf(st->fspec12imag, bins);
    d["coherence"] = arrayOf(st->fkohaerenz, bins);
    // The curves' index N/4 is zero delay; channel 1 minus channel 2.
    d["lag_s"] = steps(bins, pa.fzeitinc, float(pa.uiberechsegd4));
    d["correlation"] = arrayOf(st->fkor, bins);
    d["top"] = arrayOf(st->fkortop, bins);
    return d;
}

}  // namespace lc::python
