// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli fleet: a night of a logger network. "pair" reads the network
// and the recordings and writes the batch manifest of the pairs, the batch
// evaluates them (here or sharded on a cluster), "map" turns the batch's
// JSON lines into the leaks on the map; "run" does all three here.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "dialogs/velocity_tables.h"
#include "fleet/leak_map.h"
#include "fleet/network_reader.h"
#include "fleet/pair_manifest.h"
#include "fleet/pairing.h"
#include "fleet/pipe_graph.h"
#include "fleet/recordings_index.h"
#include "fleet/table_velocity.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "tools/cli/commands.h"
#include "tools/cli/option_values.h"

namespace lc::cli {
namespace {

namespace fs = std::filesystem;

// The batch's lines of a large night are large, but not this large.
constexpr std::size_t kMaxResultBytes = std::size_t(4) << 30;

void report(const std::vector<std::string>& problems, bool quiet) {
    (void)quiet;  // problems are errors: they go out even with --quiet
    for (const std::string& p : problems) std::fprintf(stderr, "leakcorr-cli: fleet: %s\n", p.c_str());
}

// The network with the velocities of the program folder's standard table
// (the built-in one when the folder has none), as a graph and its pairs.
struct PairedNetwork {
    ProgramFiles files;
    fleet::Network network;
    fleet::PipeGraph graph;
    std::vector<fleet::LoggerPair> pairs;
    bool read = false;
};

void pairNetwork(const Options& o, const std::string& path, PairedNetwork& n, std::vector<std::string>& problems) {
    setBuiltinVelocityTable(n.files);
    n.files.verzeichnis = programFolder(o.dir).string();
    ladspeichvschall(n.files, 0, 0, velocityTablePath(n.files, false));  // keeps the built-in table when unreadable
    n.read = fleet::readNetwork(path, fleet::tableVelocity(n.files.ivmat), n.network, problems) ||
             !n.network.pipes.empty();
    if (!n.read) return;
    n.graph = fleet::buildGraph(n.network, fleet::GraphRules{}, problems);
    fleet::PairingRules rules;
    rules.maxSpacingMetres = o.maxSpacingM;
    n.pairs = fleet::pairLoggers(n.network, n.graph, rules, problems);
}

// The seconds a pair's first run needs, by its sections' cell.
class OverlapNeeds {
public:
    explicit OverlapNeeds(const Options& o) : started_(startedState(programFolder(o.dir))) {
        applyStartSetUp(*started_);
    }
    double operator()(const std::vector<fleet::PipeSection>& sections) {
        const std::string cell = fleet::sectionsCell(sections);
        if (auto it = seconds_.find(cell); it != seconds_.end()) return it->second;
        Options o;
        for (const auto& s : sections) {
            Section section;
            section.length_m = float(s.metres);
            section.velocity_mps = float(s.velocityMps);
            o.evaluation.sections.push_back(section);
        }
        return seconds_[cell] = firstRunSeconds(o, *started_);
    }

private:
    std::unique_ptr<ProgramState> started_;
    std::map<std::string, double> seconds_;
};

int pairStep(const Options& o, const std::string& network, const std::string& index, const fs::path& dir) {
    std::vector<std::string> problems;
    PairedNetwork n;
    pairNetwork(o, network, n, problems);
    if (!n.read) {
        report(problems, o.quiet);
        return kExitFile;
    }
    std::vector<fleet::LoggerRecording> recordings;
    if (!fleet::readRecordingsIndex(index, recordings, problems)) {
        report(problems, o.quiet);
        return kExitFile;
    }
    OverlapNeeds needs(o);
    const std::vector<fleet::PairRow> rows = fleet::pairRows(
        n.network, n.pairs, recordings, [&needs](const std::vector<fleet::PipeSection>& s) { return needs(s); },
        problems);
    report(problems, o.quiet);
    std::string error;
    if (!makeFolder(dir)) {
        std::fprintf(stderr, "leakcorr-cli: cannot use the folder %s\n", dir.c_str());
        return kExitFile;
    }
    const fs::path manifest = dir / "pairs.csv";
    if (!writeFileAtomically(manifest, fleet::pairsCsv(n.network, rows, dir))) {
        std::fprintf(stderr, "leakcorr-cli: cannot write %s\n", manifest.c_str());
        return kExitFile;
    }
    if (!o.quiet)
        std::fprintf(stderr, "leakcorr-cli: fleet: %zu loggers, %zu pipes, %zu pairs; %zu with recordings in %s\n",
                     n.network.loggers.size(), n.network.pipes.size(), n.pairs.size(), rows.size(), manifest.c_str());
    // What was left out is reported by name; the rest of the night goes on.
    return problems.empty() ? kExitOk : kExitFile;
}

int mapStep(const Options& o, const std::string& network, const fs::path& dir) {
    std::vector<std::string> problems;
    PairedNetwork n;
    pairNetwork(o, network, n, problems);
    if (!n.read) {
        report(problems, o.quiet);
        return kExitFile;
    }
    problems.clear();  // the pair step reported the network's faults already
    const fs::path results = dir / "pairs.jsonl";
    std::string lines;
    if (readRegularFile(results, lines, kMaxResultBytes) != FileRead::kOk) {
        std::fprintf(stderr, "leakcorr-cli: cannot read %s\n", results.c_str());
        return kExitFile;
    }
    const std::vector<fleet::Leak> leaks = fleet::mapLeaks(n.network, n.graph, n.pairs, lines, problems);
    report(problems, o.quiet);
    std::string error;
    if (!fleet::writeLeaks(n.network, leaks, (dir / "leaks.geojson").string(), "GeoJSON", error) ||
        (o.mapFormat == "gpkg" && !fleet::writeLeaks(n.network, leaks, (dir / "leaks.gpkg").string(), "GPKG", error))) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
        return kExitFile;
    }
    const fs::path alarms = dir / "alarms.csv";
    if (!writeFileAtomically(alarms, fleet::alarmsCsv(n.network, n.graph, leaks))) {
        std::fprintf(stderr, "leakcorr-cli: cannot write %s\n", alarms.c_str());
        return kExitFile;
    }
    if (!o.quiet) std::fprintf(stderr, "leakcorr-cli: fleet: %zu leaks in %s\n", leaks.size(), dir.c_str());
    return kExitOk;
}

// The batch over DIR/pairs.csv, its lines into DIR/pairs.jsonl.
int evaluateStep(const Options& o, const fs::path& dir) {
    Options batch;
    batch.command = "batch";
    batch.file = (dir / "pairs.csv").string();
    batch.dir = o.dir;
    batch.jobs = o.jobs;
    batch.quiet = o.quiet;
    batch.jsonLinesFile = (dir / "pairs.jsonl").string();
    return batchCommand(batch);
}

}  // namespace

int fleetCommand(const Options& o) {
    const std::vector<std::string>& a = o.rest;
    const std::string verb = a.empty() ? std::string() : a[0];
    auto usage = [](const std::string& why) {
        std::fprintf(stderr, "leakcorr-cli: fleet %s (see leakcorr-cli fleet --help)\n", why.c_str());
        return kExitUsage;
    };
    if (verb == "pair" || verb == "run") {
        if (a.size() != 3) return usage(verb + " takes NETWORK RECORDINGS.csv");
        if (o.outDir.empty()) return usage(verb + " needs --out DIR");
        const int paired = pairStep(o, a[1], a[2], o.outDir);
        if (verb == "pair" || (paired != kExitOk && !fs::exists(fs::path(o.outDir) / "pairs.csv"))) return paired;
        const int evaluated = evaluateStep(o, o.outDir);
        const int mapped = mapStep(o, a[1], o.outDir);
        return std::max({paired, evaluated, mapped});
    }
    if (verb == "map") {
        if (a.size() != 3) return usage("map takes NETWORK DIR");
        return mapStep(o, a[1], a[2]);
    }
    return usage(verb.empty() ? "needs pair, map or run" : "knows no \"" + verb + "\": pair, map or run");
}

}  // namespace lc::cli
