// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli batch: every row of a manifest measured or evaluated on a pool
// of worker threads. Each row runs in a program state of its own, made and
// dropped by the worker that takes the row, a copy of the state the start-up
// left in the program folder. The workers share only the row list and that
// state (both read only), the next-row counter and the finished results
// (under a mutex). Results are written in manifest order as soon as all rows
// before them are done.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/cpu_budget.h"
#include "tools/cli/standard_streams.h"
#include "tools/cli/batch_manifest.h"
#include "tools/cli/batch_outputs.h"
#include "tools/cli/batch_row_writer.h"
#include "tools/cli/batch_runner.h"
#include "tools/cli/commands.h"
#include "engine/json_schema_version.h"
#include "tools/cli/progress_meter.h"

namespace lc::cli {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The state the start-up leaves in the program folder of the measured rows,
// made once; a row in another folder starts on its own.
struct StartedFolder {
    std::string dir;
    std::unique_ptr<ProgramState> state;
};

CommandOutcome runRow(const ManifestRow& row, const StartedFolder& started, FftPlan& plan) {
    if (!row.usageError.empty()) return CommandOutcome::failure(kExitUsage, row.usageError);
    if (row.skip) {
        CommandOutcome skipped;
        skipped.skipped = true;
        return skipped;
    }
    // The measurement goes under its pending name until its line is written.
    Options options = row.options;
    if (!row.outFile.empty()) options.out = pendingOutFile(row.outFile).string();
    // A row never takes the batch down: what the engine throws fails the row.
    try {
        if (row.stored) return runEvaluation(options);
        RunContext context;
        context.writeStartFile = false;
        if (started.state && options.dir == started.dir) context.startedState = started.state.get();
        context.plan = &plan;
        return runMeasurement(options, context);
    } catch (const std::bad_alloc&) {
        return CommandOutcome::failure(kExitFile, "not enough memory for " + row.file);
    } catch (const std::exception& e) {
        return CommandOutcome::failure(kExitFile, row.file + ": " + e.what());
    }
}

// The row's object: its file and manifest line first, then the fields of
// measure --json (the written measurement under "out_file"), or its error
// and exit code, or that it was skipped.
Json rowJson(const ManifestRow& row, const CommandOutcome& outcome) {
    Json j{{"schema_version", engine::kJsonSchemaVersion}, {"file", row.file}, {"line", row.line}};
    if (!row.file2.empty()) j["file2"] = row.file2;
    if (!row.logger1.empty() || !row.logger2.empty()) j["loggers"] = {row.logger1, row.logger2};
    if (outcome.skipped) {
        j["skipped"] = true;
        j["out_file"] = row.outFile.string();
        return j;
    }
    if (outcome.exitCode != kExitOk) {
        j["error"] = outcome.error;
        j["exit_code"] = outcome.exitCode;
        return j;
    }
    for (const auto& [key, value] : outcome.json.items()) {
        if (key != "file")
            j[key] = value;
        else
            j["out_file"] = row.outFile.empty() ? value : Json(row.outFile.string());
    }
    return j;
}

const std::vector<std::string> kCsvColumns{"file",
                                           "exit_code",
                                           "error",
                                           "passes",
                                           "sampling_hz",
                                           "fft_points",
                                           "kind",
                                           "curve",
                                           "peak_index",
                                           "delay_s",
                                           "distance_ch1_m",
                                           "distance_ch2_m",
                                           "delay_fine_s",
                                           "distance_ch1_fine_m",
                                           "distance_ch2_fine_m",
                                           "distance_uncertainty_m",
                                           "uncertainty_total_m",
                                           "peak_ambiguous",
                                           "correlation_flat",
                                           "outside_stretch",
                                           "no_coherent_signal",
                                           "curves_disagree",
                                           "polarity_inverted",
                                           "source_beyond_sensor",
                                           "phase_nonlinear",
                                           "cycle_ambiguous",
                                           "out_file",
                                           "line",
                                           "skipped"};

// The value of a CSV column in a row's object, or nullptr; the budget's
// total, the ± a crew digs on, comes from its object.
const Json* columnValue(const Json& j, const std::string& column) {
    const Json& object = column == "uncertainty_total_m" && j.contains("uncertainty") ? j["uncertainty"] : j;
    const auto it = object.find(column == "uncertainty_total_m" ? std::string("total_m") : column);
    return it == object.end() ? nullptr : &*it;
}

std::string csvLine(const Json& j) {
    std::string line;
    for (const auto& column : kCsvColumns) {
        if (!line.empty()) line += ',';
        const Json* value = columnValue(j, column);
        if (column == "exit_code" && !value) {
            line += "0";
        } else if (!value || value->is_null()) {
        } else if (value->is_string()) {
            line += csvCell(value->get<std::string>());
        } else {
            line += value->dump();
        }
    }
    return line + "\n";
}

// The first row that is measured (a recording, not a stored measurement),
// or none.
const ManifestRow* firstMeasuredRow(const Manifest& manifest) {
    for (const ManifestRow& row : manifest.rows)
        if (!row.stored && row.usageError.empty() && !row.skip) return &row;
    return nullptr;
}

}  // namespace

bool prepareSharedFolder(const Manifest& manifest, const std::string& dir) {
    const ManifestRow* measured = firstMeasuredRow(manifest);
    return !measured || prepareStartFiles(measured->options, dir);
}

namespace {

// A worker's heap grows to what its rows need in one step. Grown allocation
// by allocation, each step changes the process's memory map, and the workers
// queue up for that (most of their waiting in a batch of short rows).
void reserveWorkerHeap() {
    constexpr std::size_t kBytes = std::size_t(32) << 20;
    // Through a volatile pointer: the pair may not be optimised away.
    void* (*volatile allocate)(std::size_t) = std::malloc;
    std::free(allocate(kBytes));
}

class ResultQueue {
public:
    explicit ResultQueue(std::size_t rows) : results_(rows) {}

    // Wakes the writer only for the row it waits for: woken for every row,
    // it would take a worker's core from it again and again.
    void put(std::size_t row, CommandOutcome outcome) {
        std::lock_guard lock(mutex_);
        results_[row] = std::move(outcome);
        ++done_;
        if (row == awaited_) changed_.notify_one();
    }
    // Waits until row `row` is done or `timeout` passed; nullopt on timeout.
    std::optional<CommandOutcome> take(std::size_t row, std::chrono::milliseconds timeout, std::size_t& done) {
        std::unique_lock lock(mutex_);
        awaited_ = row;
        changed_.wait_for(lock, timeout, [&] { return results_[row].has_value(); });
        done = done_;
        if (!results_[row]) return std::nullopt;
        std::optional<CommandOutcome> out = std::move(results_[row]);
        results_[row].reset();
        return out;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<CommandOutcome>> results_;
    std::size_t done_ = 0;
    std::size_t awaited_ = 0;
};

}  // namespace

std::size_t runBatchRows(const Manifest& manifest, std::size_t jobs, const RowSink& sink,
                         const std::function<void(std::size_t done)>& progress) {
    // The buffers of a row's program state are large; from the heap of
    // each worker they are used again by its next row, where memory mapped
    // and unmapped for every row would make the workers queue up for the
    // kernel's page tables.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    const std::size_t rows = manifest.rows.size();
    const unsigned cores = usableCpus();
    jobs = std::min<std::size_t>(jobs > 0 ? jobs : cores, std::max<std::size_t>(rows, 1));
    ResultQueue queue(rows);
    std::atomic<std::size_t> next = 0;
    // The workers start while the start-up runs here, and wait for it awake:
    // asleep, each would wait for its core to wake up again, which on a
    // virtual machine can take milliseconds.
    StartedFolder started;
    std::atomic<bool> startedReady = false;
    auto work = [&] {
        reserveWorkerHeap();
        while (!startedReady.load(std::memory_order_acquire)) std::this_thread::yield();
        FftPlan plan;  // the rows of one length mostly follow each other
        for (std::size_t row; (row = next.fetch_add(1)) < rows;)
            queue.put(row, runRow(manifest.rows[row], started, plan));
    };
    // A worker the system refuses to start is one fewer; with none, the
    // rows run here before they are written.
    std::vector<std::thread> workers;
    try {
        for (std::size_t i = 0; i < jobs; ++i) workers.emplace_back(work);
    } catch (const std::system_error&) {}
    const ManifestRow* measured = firstMeasuredRow(manifest);
    if (measured) {
        started.dir = measured->options.dir;
        // What the start-up throws fails no row here: each then starts on
        // its own and reports it.
        try {
            started.state = startedState(programFolder(started.dir));
        } catch (const std::exception&) {}
    }
    startedReady.store(true, std::memory_order_release);
    if (workers.empty()) work();
    std::size_t row = 0;
    while (row < rows) {
        std::size_t done = 0;
        std::optional<CommandOutcome> outcome = queue.take(row, std::chrono::milliseconds(200), done);
        if (progress) progress(done);
        if (!outcome) continue;
        if (!sink(row, *outcome)) {
            next.store(rows);  // the workers take no further row
            break;
        }
        ++row;
    }
    for (auto& w : workers) w.join();
    return row;
}

namespace {

int refuse(const std::string& why) {
    std::fprintf(stderr, "leakcorr-cli: %s\n", why.c_str());
    return kExitFile;
}

// The rows of this run's shard; with --skip-existing those whose
// measurement is written whole are marked to be skipped. A row would write
// over a file the batch did not make: the reason, unless --overwrite.
std::string selectRows(Manifest& manifest, const Options& o) {
    std::vector<ManifestRow> selected;
    for (ManifestRow& row : manifest.rows) {
        if (!o.shard.takes(row.line)) continue;
        if (!row.outFile.empty() && row.usageError.empty()) {
            const ExistingOutput existing = existingOutput(row.outFile);
            if (existing == ExistingOutput::kComplete && o.skipExisting) {
                row.skip = true;
            } else if (existing != ExistingOutput::kNone && !o.overwrite) {
                return "the measurement of manifest line " + std::to_string(row.line) + " would replace " +
                       row.outFile.string() +
                       (existing == ExistingOutput::kComplete
                            ? "; --skip-existing keeps what is written, --overwrite replaces it"
                            : ", which is no measurement the batch wrote; --overwrite replaces it");
            }
        }
        selected.push_back(std::move(row));
    }
    manifest.rows = std::move(selected);
    return {};
}

// The folders the rows' measurements go to, made before the first row.
bool makeOutFolders(const Manifest& manifest, std::string& error) {
    for (const ManifestRow& row : manifest.rows)
        if (!row.outFile.empty() && !row.skip && !makeFolder(row.outFile.parent_path())) {
            error = "cannot use the folder " + row.outFile.parent_path().string();
            return false;
        }
    return true;
}

}  // namespace

int batchCommand(const Options& o) {
    Manifest manifest;
    std::string error;
    if (!readManifest(o.file, manifest, error)) return refuse(error);
    const fs::path folder = programFolder(o.dir);
    for (ManifestRow& row : manifest.rows) row.options.dir = folder.string();
    const std::string csvFile = shardCsvFile(o.csv, o.shard);
    // Everything that would make the batch fail as a whole is found before
    // its first row: a full night's work is not lost on its last line.
    if (!o.outDir.empty()) {
        if (!makeFolder(o.outDir)) return refuse("cannot use the folder " + o.outDir);
        // Named over the whole manifest: every shard gives a row the same name.
        assignOutFiles(manifest, o.outDir);
    }
    if (error = outputOverInput(manifest, csvFile); !error.empty()) return refuse(error);
    if (error = selectRows(manifest, o); !error.empty()) return refuse(error);
    if (!makeOutFolders(manifest, error)) return refuse(error);
    if (!csvFile.empty() && !isStandardStream(csvFile) && !folderTakesFile(csvFile, &error)) return refuse(error);
    // Saves that a killed batch left unfinished.
    sweepOutputTemporaries(manifest);
    if (!prepareProgramFolder(folder) || !prepareSharedFolder(manifest, folder.string())) return kExitFile;
    if (csvFile != o.csv && !o.quiet)
        std::fprintf(stderr, "leakcorr-cli: shard %d/%d writes its rows to %s\n", o.shard.index, o.shard.count,
                     csvFile.c_str());

    const bool toCsv = !csvFile.empty();
    std::string header;
    for (const auto& c : kCsvColumns) header += (header.empty() ? "" : ",") + c;
    // JSON lines into a file (fleet run) are collected as the CSV lines are.
    BatchRowWriter writer(toCsv ? csvFile : o.jsonLinesFile, toCsv ? header + "\n" : std::string());
    ProgressMeter meter(o.quiet ? nullptr : stderr);
    const auto started = std::chrono::steady_clock::now();
    int exitCode = kExitOk;
    const std::size_t rows = manifest.rows.size();
    const std::size_t jobs = o.jobs > 0 ? std::size_t(o.jobs) : 0;
    const std::size_t taken = runBatchRows(
        manifest, jobs,
        [&](std::size_t row, const CommandOutcome& outcome) {
            if (outcome.exitCode != kExitOk) exitCode = std::max(exitCode, outcome.exitCode);
            const Json j = rowJson(manifest.rows[row], outcome);
            if (toCsv) return writer.add(manifest.rows[row].outFile, csvLine(j));
            meter.finish();
            return writer.add(manifest.rows[row].outFile,
                              j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
        },
        [&](std::size_t done) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            meter.showRows(int(done), int(rows), seconds);
        });
    meter.finish();
    // The rows after a line that could not be written are not done.
    for (std::size_t row = taken; row < rows; ++row)
        if (!manifest.rows[row].outFile.empty()) discardOutFile(manifest.rows[row].outFile);
    if (!writer.finish()) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", writer.error().c_str());
        return kExitFile;
    }
    return exitCode;
}

}  // namespace lc::cli
