// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/row_pool.h"

#include <pybind11/numpy.h>

#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dsp/fft.h"
#include "engine/engine.h"
#include "engine/json_schema_version.h"
#include "engine/result_json.h"
#include "platform/cpu_budget.h"
#include "python/python_values.h"
#include "python/started_folders.h"

namespace lc::python {
namespace {

// A row as the workers take it: everything read from Python before the
// GIL is released.
struct Row {
    std::string label;    // the file, or "row N" for arrays
    bool stored = false;  // a .cor file
    // For arrays this holds views into ch1 and ch2 below, so the row must live until the workers
    // have finished.
    engine::Source source;
    engine::Settings settings;
    std::optional<engine::Outcome> refused;  // settings or arrays Python could not give
    py::array ch1, ch2;                      // keep the arrays alive while they are read
};

bool endsWithCor(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // The cast to unsigned char matters for bytes above 127 in a UTF-8 path: tolower is undefined
    // for negative values other than EOF.
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".cor";
}

// Turns one Python item into a Row and does not let a bad item end the batch: an exception becomes
// a refused outcome, which runRow hands back unchanged. Rows are numbered from 0 in their labels.
Row rowOf(const py::handle& item, std::size_t index, const py::kwargs& common) {
    Row row;
    row.label = "row " + std::to_string(index);
    try {
        if (!py::isinstance<py::dict>(item))
            throw py::value_error("a row is a dict with \"file\" or \"ch1\", \"ch2\", \"rate\"");
        const py::dict given = py::reinterpret_borrow<py::dict>(item);
        py::dict settings;
        // The common settings go in first and the row's own replace them: passes=16 for the batch
        // and 64 in a row gives 64. A None in a row also replaces the common value, and
        // settingsFrom then skips it, so the row falls back to the engine's default.
        for (const auto& [key, value] : common) settings[key] = value;
        for (const auto& [key, value] : given) {
            const std::string name = py::str(key);
            if (name != "file" && name != "ch1" && name != "ch2" && name != "rate") settings[key] = value;
        }
        // "file" is tested first, so a row that has both a file and arrays is evaluated from the
        // file.
        if (given.contains("file")) {
            const std::string path = py::str(given["file"]);
            row.label = path;
            row.stored = endsWithCor(path);
            row.source = engine::Source::recording(path);
        } else if (given.contains("ch1") && given.contains("ch2") && given.contains("rate")) {
            if (!py::isinstance<py::array>(given["ch1"]) || !py::isinstance<py::array>(given["ch2"]))
                throw py::value_error("ch1 and ch2 must be numpy arrays");
            row.ch1 = py::reinterpret_borrow<py::array>(given["ch1"]);
            row.ch2 = py::reinterpret_borrow<py::array>(given["ch2"]);
            row.source = engine::Source::arrays(
                engine::SamplePair{channelOf(row.ch1, "ch1"), channelOf(row.ch2, "ch2"), given["rate"].cast<double>()});
        } else {
            throw py::value_error("a row is a dict with \"file\" or \"ch1\", \"ch2\", \"rate\"");
        }
        row.settings = settingsFrom(settings);
    } catch (const py::error_already_set& e) {
        row.refused = engine::Outcome::failed(engine::Failure::Usage, e.what());
    } catch (const std::exception& e) {
        // pybind11's value_error and type_error derive from std::exception and land here. An
        // unknown keyword, a TypeError from evaluate, is thus reported as "ValueError" with exit
        // code 2 in a batch.
        row.refused = engine::Outcome::failed(engine::Failure::Usage, e.what());
    }
    return row;
}

// Runs on a worker without the GIL, so it must not copy or release the row's arrays; that is why
// the row comes by const reference. Several workers can call startedFolder at the same time.
engine::Outcome runRow(const Row& row, FftPlan& plan) {
    if (row.refused) return *row.refused;
    // A row never takes the batch down: what the engine throws fails the row.
    try {
        // For a file, the source was made from the path, which is read back here. Stored rows use
        // neither the context nor the plan.
        if (row.stored) return engine::evaluateStored(row.source.wavPath, row.settings);
        // The rows start from their program folder's one start-up.
        engine::RunContext context;
        if (const ProgramState* started = startedFolder(row.settings.programFolder)) {
            context.startedState = started;
            context.writeStartFile = false;
        }
        // The plan belongs to the calling worker and is not shared, so it needs no lock.
        context.plan = &plan;
        return engine::evaluate(row.source, row.settings, context);
    } catch (const std::bad_alloc&) {
        return engine::Outcome::failed(engine::Failure::File, "not enough memory for " + row.label);
    } catch (const std::exception& e) {
        return engine::Outcome::failed(engine::Failure::File, row.label + ": " + e.what());
    }
}

int exitCodeOf(engine::Failure f) {
    switch (f) {
        case engine::Failure::None: return 0;
        case engine::Failure::Usage: return 2;
        case engine::Failure::File: return 3;
        case engine::Failure::Device: return 4;
    }
    return 3;
}

// The counterpart of resultOrRaise for a batch: a failure becomes fields of the dict and no
// exception is raised.
py::dict rowDict(const Row& row, const engine::Outcome& outcome) {
    if (outcome.result && outcome.failure == engine::Failure::None)
        return toPython(engine::versioned(engine::resultJson(*outcome.result)));
    py::dict d;
    d["schema_version"] = engine::kJsonSchemaVersion;
    d["file"] = row.label;
    // With an empty error text the last warning serves as the message: "a" and "b" give "b".
    d["error"] = outcome.error.empty() && !outcome.warnings.empty() ? outcome.warnings.back() : outcome.error;
    d["error_type"] = outcome.failure == engine::Failure::Usage ? "ValueError" : "OSError";
    d["exit_code"] = exitCodeOf(outcome.failure);
    return d;
}

}  // namespace

// Works in three steps: read the rows under the GIL, evaluate them without it, build the dicts
// under it again. The rows hold array references, so the list is declared outside the unlocked
// block and destroyed with the GIL held.
py::list batch(const py::sequence& rows, int jobs, const py::kwargs& settings) {
    if (jobs < 0) throw py::value_error("jobs: 0 (one per processor) or more");
    std::vector<Row> list;
    list.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) list.push_back(rowOf(rows[i], i, settings));
    // Sized before the threads start, so each worker assigns to its own elements and the vector
    // does not move.
    std::vector<engine::Outcome> outcomes(list.size());
    {
        py::gil_scoped_release unlocked;
        // No more workers than rows: 3 rows with jobs=8 give 3.
        const std::size_t workers = std::min<std::size_t>(list.size(),
                                                          jobs > 0 ? std::size_t(jobs) : std::max(1u, usableCpus()));
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            FftPlan plan;  // the rows of one length mostly follow each other
            // The atomic increment hands each index to one worker, and a worker stops at the first
            // index past the end.
            for (std::size_t i = next++; i < list.size(); i = next++) outcomes[i] = runRow(list[i], plan);
        };
        std::vector<std::thread> pool;
        // Counting starts at 1 because the calling thread is a worker itself: 3 workers mean 2 new
        // threads.
        for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work);
        work();
        // The joins must finish before the dicts are built from the outcomes.
        for (std::thread& t : pool) t.join();
    }
    py::list results;
    for (std::size_t i = 0; i < list.size(); ++i) results.append(rowDict(list[i], outcomes[i]));
    return results;
}

}  // namespace lc::python
