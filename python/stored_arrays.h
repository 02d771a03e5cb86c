// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr.read_cor: a stored measurement's spectra and curves as numpy
// arrays, its settings and result as a dict.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace lc::python {

namespace py = pybind11;

py::dict readCor(const std::string& path);

}  // namespace lc::python
