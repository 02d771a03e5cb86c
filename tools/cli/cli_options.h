// SPDX-License-Identifier: GPL-3.0-or-later
// Command line of leakcorr-cli, parsed into plain settings (with CLI11, in
// cli_options.cpp, which says how to add an option or a command).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings.h"
#include "engine/settings_check.h"
#include "engine/source.h"

namespace CLI {
class App;
}

namespace lc::cli {

// A usage error: exit code 2 with the message on standard error.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using engine::Band;
using engine::Section;
using engine::Source;
using engine::SourceKind;

// Settings that change how a measurement is evaluated; each is applied only
// when given, so a stored measurement keeps everything else.
using EvaluationOptions = engine::EvaluationSettings;

// velocity: the sound velocity of a pipe from its material and dimensions.
struct VelocityOptions {
    std::string material;
    std::optional<double> outerDiameter_mm, wall_mm;
    double temperatureC = 10.0;
    uint8_t restraint = 0;                 // 0 anchored, 1 anchored upstream, 2 expansion joints
    std::optional<double> bulkModulusGPa;  // another fluid than water, with its density
    std::optional<double> densityKgM3;
};

// How a measurement's passes are made, and from which source.
struct MeasureOptions : engine::RunSettings {
    Source source;
    unsigned cardRate = 0;  // sound card: capture rate in Hz; 0: chosen
};

// record and play: a recording from the sound card, and listening to one.
struct SoundOptions {
    double seconds = 0;  // record: length
    int channel = 0;     // play: 1 yellow, 2 green, 0 both
    std::string device;  // play: output PCM; empty: the card of the settings
};

// The rows of a batch one run takes: those whose manifest line number
// modulo `count` is `index`.
struct Shard {
    int index = 0;
    int count = 1;
    bool takes(int line) const { return line % count == index; }
};

struct Options {
    std::string command;  // measure, evaluate, info, export, device, import, batch, print, record, play, velocity
    std::string file;     // the measurement file of evaluate, info, export; the manifest of batch
    EvaluationOptions evaluation;
    MeasureOptions measure;
    std::string dir;  // program folder; empty: the per-user data folder
    std::string out;  // measurement file to write
    std::string csv;  // export target
    bool json = false;
    std::vector<std::string> rest;      // arguments of the device command
    std::optional<std::string> port;    // import: 1..4 or a device path; empty: search
    std::string folder;                 // import: the folder the device wrote instead of the device
    int jobs = 0;                       // batch: worker threads; 0: one per core
    std::string outDir;                 // batch: folder for each row's measurement file
    Shard shard;                        // batch: --shard K/N
    std::string jsonLinesFile;          // batch: its JSON lines into this file (fleet run), not standard output
    bool skipExisting = false;          // batch: a row whose measurement file is complete is skipped
    bool overwrite = false;             // batch: measurement files it did not write may be replaced
    uint8_t printJob = 0;               // print: steuer::PrintJob of --job (0 current screen)
    std::string pdf;                    // print: the PDF file to write
    std::string printer;                // print: the printer to print on
    SoundOptions sound;                 // record, play
    double maxSpacingM = 500;           // fleet: the longest network path between the loggers of a pair
    std::string mapFormat = "geojson";  // fleet: geojson, or gpkg as well
    VelocityOptions velocity;           // velocity
    bool quiet = false;                 // no progress or notes on standard error, only errors
    std::string helpText;               // --help or --version: the text to print instead of a command
};

// The file name that stands for standard input or output.
inline bool isStandardStream(const std::string& path) { return path == "-"; }

// Throws UsageError with a message that names the faulty argument.
Options parseOptions(const std::vector<std::string>& args);

// Parses many command lines against one description of them (describing the
// commands costs more than parsing a line), as the batch does for the rows of
// a manifest. parse() behaves as parseOptions.
class CommandLineParser {
public:
    CommandLineParser();
    ~CommandLineParser();
    CommandLineParser(const CommandLineParser&) = delete;
    CommandLineParser& operator=(const CommandLineParser&) = delete;

    Options parse(const std::vector<std::string>& args);

private:
    Options bound_;                  // what the description fills
    std::unique_ptr<CLI::App> app_;  // bound to bound_
};

// The commands and options of leakcorr-cli, filling `o` when parsing.
std::unique_ptr<CLI::App> describeCommandLine(Options& o);

// Limits of the pipe fields of the main window.
using engine::kMaxLength;
using engine::kMaxVelocity;
using engine::kMinLength;
using engine::kMinVelocity;

}  // namespace lc::cli
