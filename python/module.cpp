// SPDX-License-Identifier: GPL-3.0-or-later
// The Python module leakcorr._leakcorr: the engine's one entry for numpy
// arrays, recordings and stored measurements; the package leakcorr
// re-exports it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "app/program_state.h"
#include "engine/engine.h"
#include "python/pipe_velocity_binding.h"
#include "python/python_values.h"
#include "python/row_pool.h"
#include "python/started_folders.h"
#include "python/stored_arrays.h"

namespace py = pybind11;
using namespace lc;

namespace {

// The run's context: a copy of the program folder's start-up.
engine::RunContext contextFor(const engine::Settings& settings) {
    engine::RunContext context;
    // A null from startedFolder leaves the context at its defaults. Otherwise the started state
    // goes in by pointer, with no copy made here, so it has to outlive the run. writeStartFile is
    // switched off together with it.
    if (const ProgramState* started = python::startedFolder(settings.programFolder)) {
        context.startedState = started;
        context.writeStartFile = false;
    }
    return context;
}

// Settings and channel views are made first, because both read Python objects and need the GIL.
// The views hold a pointer, a count and a stride, which the engine can follow without it. The
// samples are not copied, so the caller must not write into the arrays from another thread until
// the call returns. pybind11 refuses a plain list for ch1 or ch2 with a TypeError instead of
// converting it.
py::dict evaluateArrays(const py::array& ch1, const py::array& ch2, double rate, const py::kwargs& kwargs) {
    const engine::Settings settings = python::settingsFrom(kwargs);
    engine::SamplePair pair{python::channelOf(ch1, "ch1"), python::channelOf(ch2, "ch2"), rate};
    engine::Outcome outcome;
    {
        // The arrays stay referenced by ch1 and ch2 while the engine reads them.
        py::gil_scoped_release unlocked;
        // contextFor runs with the GIL released too, so nothing it calls may touch a Python
        // object.
        outcome = engine::evaluateSamples(pair, settings, contextFor(settings));
    }
    // The GIL is held again here, as building the dict or raising an exception requires. The
    // outcome is declared outside the block so that it survives to this point.
    return python::resultOrRaise(outcome);
}

// Works like evaluateArrays, but the path is already a std::string when the function starts, so
// there is no Python object to keep alive for the engine.
py::dict evaluateWav(const std::string& path, const py::kwargs& kwargs) {
    const engine::Settings settings = python::settingsFrom(kwargs);
    engine::Outcome outcome;
    {
        py::gil_scoped_release unlocked;
        outcome = engine::evaluateWav(path, settings, contextFor(settings));
    }
    return python::resultOrRaise(outcome);
}

py::dict evaluateCor(const std::string& path, const py::kwargs& kwargs) {
    const engine::Settings settings = python::settingsFrom(kwargs);
    engine::Outcome outcome;
    {
        py::gil_scoped_release unlocked;
        // evaluateStored takes no run context, so the program folder's started state is not looked
        // up here as it is for arrays and recordings.
        outcome = engine::evaluateStored(path, settings);
    }
    return python::resultOrRaise(outcome);
}

// Appended to the help of the three evaluate functions. The raw string begins with a line break
// and the texts before it end with one, which gives the blank line between the two parts. The
// keywords themselves are read in settingsFrom, so a change there has to be repeated here by hand.
constexpr const char* kSettingsDoc = R"(
Keyword arguments (all optional; the CLI's options of the same name):
    sections      [(length_m, velocity_mps), ...], one to three sections
    passes        passes to reach (16 for a new run; more double it), or "all"
    band          (low_hz, high_hz), or "coherent" for the band from the coherence
    exclude       [(low_hz, high_hz), ...], up to nine bands left out
    kind          "cross", "auto1" or "auto2"
    curve         "corr" or "top"
    window        "rect" or "hanning"
    auto_filter   True: the automatic frequency analysis chooses the band
    suppression   "off" (default), "auto" (drop loud blocks) or "manual"
    sampling_hz   the processed rate; None lets the set-up choose
    program_dir   the program folder; None: the per-user data folder
    out           a .cor file the measurement is written to

Returns a dict with the fields of `leakcorr-cli measure --json`,
"schema_version" first. Raises ValueError for settings or arrays the
engine refuses, OSError for a file that cannot be read or written.)";

}  // namespace

// The name given here must equal the name of the built extension module, because Python's import
// looks for an init function derived from it.
PYBIND11_MODULE(_leakcorr, m) {
    m.doc() = "The leakcorr engine: leak positions from the cross-correlation of two sensors' signals.";
    m.attr("__version__") = LEAKCORR_VERSION;
    m.attr("SCHEMA_VERSION") = 1;

    // The joined text is a temporary that lives until the end of this full expression. That is
    // long enough, because pybind11 copies the doc string while def runs. Keyword arguments
    // without a py::arg here arrive in kwargs and are checked by settingsFrom.
    m.def("evaluate", &evaluateArrays, py::arg("ch1"), py::arg("ch2"), py::arg("rate"),
          (std::string("evaluate(ch1, ch2, rate, **settings) -> dict\n\n"
                       "Evaluates two channels in memory: one-dimensional numpy arrays of int16,\n"
                       "int32 (full scale 2**15, 2**31), float32 or float64 (full scale 1.0) of\n"
                       "equal length, sampled at `rate` Hz (1000 to 768000). They are read in\n"
                       "place, whatever their stride, and resampled to the set-up's rate as a\n"
                       "recording is; the GIL is released while the engine runs.\n") +
           kSettingsDoc)
              .c_str());
    // pybind11 fills a std::string from str or bytes, so a pathlib.Path has to be passed as
    // str(path). The settings program_dir and out differ: they go through str() and take a Path as
    // it is.
    m.def("evaluate_wav", &evaluateWav, py::arg("path"),
          (std::string("evaluate_wav(path, **settings) -> dict\n\n"
                       "Evaluates a two-channel recording (WAV or another format libsndfile\n"
                       "reads; channel 1 yellow, channel 2 green), as `leakcorr-cli measure\n"
                       "--source wav:PATH` does.\n") +
           kSettingsDoc)
              .c_str());
    m.def("evaluate_cor", &evaluateCor, py::arg("path"),
          (std::string("evaluate_cor(path, **settings) -> dict\n\n"
                       "Recomputes a stored measurement with other settings, as `leakcorr-cli\n"
                       "evaluate PATH` does (the run settings passes, suppression, sampling_hz\n"
                       "do not apply).\n") +
           kSettingsDoc)
              .c_str());
    m.def("read_cor", &python::readCor, py::arg("path"),
          "read_cor(path) -> dict\n\n"
          "Reads a stored measurement: \"settings\" (a dict with the fields of\n"
          "`leakcorr-cli info --json`: pipe, band, result), \"frequency_hz\" and the\n"
          "spectra \"spectrum1\", \"spectrum2\", \"cross_real\", \"cross_imag\",\n"
          "\"coherence\" over N/2 + 1 bins, \"lag_s\" and the curves \"correlation\"\n"
          "and \"top\", as float32 numpy arrays. Raises OSError for a file that is\n"
          "not a measurement.");
    // rows is bound as a sequence, so a generator is refused with a TypeError and has to be made a
    // list first. jobs is taken by name; the remaining keywords become settings common to the
    // rows.
    m.def("batch", &python::batch, py::arg("rows"), py::arg("jobs") = 0,
          "batch(rows, jobs=0, **settings) -> list[dict]\n\n"
          "Evaluates many rows on `jobs` worker threads (0: one per processor the\n"
          "process may use) with the GIL released, results in the rows' order.\n"
          "A row is a dict: {\"file\": path, ...} for a recording (a path ending in\n"
          ".cor is a stored measurement), or {\"ch1\": a, \"ch2\": b, \"rate\": hz, ...}\n"
          "for arrays; its other keys are settings that override the keyword\n"
          "arguments given to batch. A row that fails does not stop the others: its\n"
          "dict holds \"error\" (the message), \"error_type\" (\"ValueError\" or\n"
          "\"OSError\") and \"exit_code\" (the CLI's), as a batch line does.");
    // The None defaults become empty std::optional values through pybind11/stl.h, and that is how
    // pipeVelocity tells water at a temperature from a fluid described by its own bulk modulus and
    // density.
    m.def("velocity", &python::pipeVelocity, py::arg("material"), py::arg("od"), py::arg("wall"),
          py::arg("temperature") = 10.0, py::arg("restraint") = "anchored", py::arg("bulk_modulus_gpa") = py::none(),
          py::arg("density_kg_m3") = py::none(),
          "velocity(material, od, wall, temperature=10.0, restraint=\"anchored\",\n"
          "         bulk_modulus_gpa=None, density_kg_m3=None) -> dict\n\n"
          "The sound velocity of a fluid-filled pipe of `material` (\"pe100\",\n"
          "\"steel\", ... as `leakcorr-cli velocity --material` takes them) with the\n"
          "outer diameter `od` and the wall `wall` in mm, in water at `temperature`\n"
          "degrees C or in a fluid of the given bulk modulus and density. The dict\n"
          "has the fields of `leakcorr-cli velocity --json`: velocity_mps and the\n"
          "range velocity_low_mps ... velocity_high_mps from the spread of the\n"
          "material's modulus. Raises ValueError with the CLI's words for an unknown\n"
          "material, a wall that leaves no bore or a temperature outside the table.");
}
