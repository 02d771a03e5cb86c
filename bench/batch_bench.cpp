// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of leakcorr-cli batch: 24 two-channel recordings of 16 blocks
// at N = 8192 and 16384 points, written at the set-up's 8 kHz (read only)
// and at 16 kHz (read and resampled on the way), evaluated on one worker and
// on one worker per core. Prints the time per pair and the scaling: the rate
// of all workers going through the pairs ten times, and the batch of 24
// alone.
// `lc_batch_bench POINTS RATE` times that one case only;
// `lc_batch_bench --write POINTS RATE ROWS FOLDER` only writes the pairs and a
// manifest of ROWS rows going round them, for counting instructions per pair
// (bench/instructions.sh).
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/cli/batch_manifest.h"
#include "tools/cli/batch_runner.h"

namespace fs = std::filesystem;
using namespace lc::cli;

namespace {

constexpr int kPairs = 24;
constexpr int kBlocks = 16;
constexpr int kRounds = 10;       // passes over the pairs for the rate of all workers
constexpr int kSetUpRate = 8000;  // the set-up samples these stretches at 8 kHz

// The goal of the time per pair on one worker, in ms (0: none).
double goalMs(int points, int fileRate) {
    if (fileRate == kSetUpRate) return points == 8192 ? 1.0 : 2.0;
    return points == 16384 ? 2.5 : 0.0;
}

bool writePair(const fs::path& path, int rate, int frames, int lag, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(-8000, 8000);
    std::vector<short> source(std::size_t(frames + 2 * lag)), interleaved;
    for (auto& s : source) s = short(sample(random));
    interleaved.reserve(2 * std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        interleaved.push_back(source[std::size_t(i + lag)]);
        interleaved.push_back(source[std::size_t(i)]);
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_writef_short(f, interleaved.data(), frames);
    return sf_close(f) == 0;
}

struct Timing {
    double seconds = 1e30;     // wall clock, best of the repetitions
    double cpuSeconds = 1e30;  // processor time of all threads in that repetition
};

// One pass over the manifest, the best of `repeats`. Processor time that
// stays the same with more workers shows they do not wait for each other;
// wall time then scales with the cores the machine has free.
Timing timeRows(const Manifest& manifest, std::size_t jobs, int repeats, int& failures) {
    Timing best;
    for (int r = 0; r < repeats; ++r) {
        failures = 0;
        const std::clock_t cpu = std::clock();
        const auto start = std::chrono::steady_clock::now();
        runBatchRows(manifest, jobs, [&](std::size_t, const CommandOutcome& o) {
            failures += o.exitCode != 0;
            return true;
        });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best.seconds) best = {seconds, double(std::clock() - cpu) / CLOCKS_PER_SEC};
    }
    return best;
}

// A stretch for which the set-up chooses `points`.
const char* sectionsFor(int points) { return points == 8192 ? "300:1260" : "600:1260"; }

// A block is N/2 samples at the set-up's rate.
int framesFor(int points, int fileRate) { return kBlocks * points / 2 * (fileRate / kSetUpRate) + 64; }

bool writePairs(const fs::path& folder, int points, int fileRate) {
    for (int i = 0; i < kPairs; ++i) {
        const fs::path file = folder / ("pair" + std::to_string(i) + ".wav");
        if (!writePair(file, fileRate, framesFor(points, fileRate), 40 + 10 * i, unsigned(i + 1))) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

void writeManifest(const fs::path& file, int points, int rows) {
    std::ofstream manifest(file);
    manifest << "file,sections\n";
    for (int i = 0; i < rows; ++i) manifest << "pair" << i % kPairs << ".wav," << sectionsFor(points) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--write") {
        const int points = std::atoi(argv[2]), fileRate = std::atoi(argv[3]), rows = std::atoi(argv[4]);
        const fs::path folder = argv[5];
        fs::create_directories(folder);
        if (!writePairs(folder, points, fileRate)) return 1;
        writeManifest(folder / "manifest.csv", points, rows);
        return 0;
    }
    const fs::path root = fs::temp_directory_path() / ("leakcorr-batch-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "program");
    // LEAKCORR_BENCH_WORKERS=K times K workers instead of one per core (for
    // a machine where other work holds some of the cores).
    const char* workers = std::getenv("LEAKCORR_BENCH_WORKERS");
    const unsigned cores = workers && std::atoi(workers) > 0 ? unsigned(std::atoi(workers))
                                                             : std::max(1u, std::thread::hardware_concurrency());
    std::printf("batch of %d pairs, %d blocks each, set-up at %d Hz, %u workers\n", kPairs, kBlocks, kSetUpRate, cores);
    int status = 0;
    struct Case {
        int points;
        int fileRate;
    };
    const Case cases[] = {{8192, kSetUpRate}, {8192, 2 * kSetUpRate}, {16384, kSetUpRate}, {16384, 2 * kSetUpRate}};
    for (const auto& [points, fileRate] : cases) {
        if (argc == 3 && (std::atoi(argv[1]) != points || std::atoi(argv[2]) != fileRate)) continue;
        const fs::path folder = root / (std::to_string(points) + "_" + std::to_string(fileRate));
        fs::create_directories(folder);
        if (!writePairs(folder, points, fileRate)) return 1;
        writeManifest(folder / "manifest.csv", points, kPairs);

        Manifest manifest;
        std::string error;
        if (!readManifest(folder / "manifest.csv", manifest, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        for (auto& row : manifest.rows) row.options.dir = (root / "program").string();
        if (!prepareSharedFolder(manifest, (root / "program").string())) return 1;

        // The 24 rows on many workers take two or three rounds whatever the
        // speed, and the start of the workers weighs on a batch this short:
        // the rate that goes on is that of the pairs read again and again.
        Manifest repeated = manifest;
        for (int r = 1; r < kRounds; ++r)
            repeated.rows.insert(repeated.rows.end(), manifest.rows.begin(), manifest.rows.end());

        int failures = 0, more = 0;
        timeRows(manifest, 1, 1, failures);  // warm the file cache
        const Timing one = timeRows(manifest, 1, 5, failures);
        const Timing all = timeRows(manifest, cores, 5, more);
        failures += more;
        const Timing sustained = timeRows(repeated, cores, 3, more);
        failures += more;
        const double perPair = one.seconds / kPairs * 1000.0;
        const double rateOne = kPairs / one.seconds;
        const double rateAll = double(repeated.rows.size()) / sustained.seconds;
        char goal[32] = "";
        if (goalMs(points, fileRate) > 0) std::snprintf(goal, sizeof goal, " (goal %.1f ms)", goalMs(points, fileRate));
        std::printf(
            "N = %5d, files at %5d Hz: one worker %.2f ms per pair%s; %u workers %.0f pairs/s = "
            "%.2f x one worker (goal %.2f x), the batch of %d alone %.2f x; processor time per pair "
            "%.2f / %.2f ms%s\n",
            points, fileRate, perPair, goal, cores, rateAll, rateAll / rateOne, 0.7 * cores, kPairs,
            one.seconds / all.seconds, one.cpuSeconds / kPairs * 1000.0,
            sustained.cpuSeconds / double(repeated.rows.size()) * 1000.0, failures ? ", SOME ROWS FAILED" : "");
        if (failures) status = 1;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
