// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr.batch: many rows evaluated on a pool of worker threads with the
// GIL released, each row in a program state of its own, results in order.
#pragma once

#include <pybind11/pybind11.h>

namespace lc::python {

namespace py = pybind11;

py::list batch(const py::sequence& rows, int jobs, const py::kwargs& settings);

}  // namespace lc::python
