// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's one entry: a two-channel source (sample arrays with their
// rate, a recording, the simulation, the board, a sound card) or a stored
// measurement, evaluated with a settings record into the result record.
// The command line, the batch and the Python module call it; the window
// drives the same run in its live loop.
//
//     lc::engine::Settings settings;
//     settings.evaluation.sections = {{150.0f, 1260.0f}};
//     const lc::engine::Outcome outcome = lc::engine::evaluateWav("site.wav", settings);
//     if (outcome.result) use(outcome.result->precision->distanceCh1Fine_m);
//     else report(outcome.error);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/result.h"
#include "engine/settings.h"
#include "engine/source.h"

namespace lc {
struct ProgramState;
class FftPlan;
}  // namespace lc

namespace lc::engine {

// Why an evaluation failed: the settings do not fit the source, a file
// cannot be read or written, a device or the board failed.
enum class Failure { None, Usage, File, Device };

struct Outcome {
    Failure failure = Failure::None;
    std::string error;  // the reason of a failure
    // The result of a success; also of a run whose device ended it early
    // (failure Device, the reason among the warnings).
    std::optional<Result> result;
    std::vector<std::string> warnings;  // what went wrong beside the result

    static Outcome failed(Failure f, std::string reason) {
        Outcome o;
        o.failure = f;
        o.error = std::move(reason);
        return o;
    }
};

// What the caller of a run adds: its progress for a person, and what a
// batch shares between its rows. Every member may be left empty.
struct RunContext {
    std::function<void(int done, int planned)> progress;  // passes of the whole run
    std::function<void(const std::string& note)> status;  // a note for a person
    std::function<void()> stageDone;                      // a stage of passes has ended
    // Whether the run writes the start files into the program folder (a
    // batch does that once, before its workers share the folder).
    bool writeStartFile = true;
    // The state the start-up left in the program folder, when known
    // already: the run takes a copy instead of reading the folder again.
    const ProgramState* startedState = nullptr;
    // A transform plan the run lends its state and takes back at its end,
    // so that a worker builds the tables of a length once.
    FftPlan* plan = nullptr;
};

// A run of passes over `source`, evaluated with `settings`.
Outcome evaluate(const Source& source, const Settings& settings, const RunContext& context = {});
// The same for two channels in memory and for a recording ("-": standard input).
Outcome evaluateSamples(const SamplePair& samples, const Settings& settings, const RunContext& context = {});
Outcome evaluateWav(const std::string& path, const Settings& settings, const RunContext& context = {});

// The seconds of recording the first run over a recording with `settings`
// reads: its passes of blocks at the rate its set-up chooses, from the
// start state `started`; 0 when no set-up covers the stretch.
double firstRunSeconds(const Settings& settings, const ProgramState& started);

// A stored measurement (.cor) recomputed with `settings`; the file is
// written again only to settings.outFile.
Outcome evaluateStored(const std::string& path, const Settings& settings);
// The same for a measurement already in `st`, which keeps the result.
Outcome evaluateMeasurement(ProgramState& st, const Settings& settings);

// A headless state holding the stored measurement at `path`, or nullptr
// with `error` saying why the file cannot be used.
std::unique_ptr<ProgramState> openStored(const std::string& path, std::string& error);

}  // namespace lc::engine
