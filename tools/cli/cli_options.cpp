// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of leakcorr-cli, described with CLI11.
//
// Each command has one add...Command function below that declares its
// options; groups of options several commands share have an add...Options
// function. CLI11 gives every command --help, --opt=value beside --opt value,
// and the value checks run as the options' callbacks, so a message always
// names the option.
//
// To add an option to a command, in its add...Command function:
//   flag(cmd, "--name", o.field, "what it does");                  // a yes/no switch
//   value(cmd, "--name", "TYPE", "what it does",                   // a value
//         [&o](const std::string& v) { o.field = parseX(v); });
// where parseX (option_values.h) throws UsageError naming the option for a
// bad value; `values` collects a repeatable option. Checks between options
// go into checkCombinations.
// To add a command: an addXCommand(CLI::App&, Options&) like the others,
// called from parseOptions, and its branch in runCommand (commands.cpp).
#include "tools/cli/cli_options.h"

#include <algorithm>
#include <functional>
#include <optional>

#include <CLI/CLI.hpp>

#include "dialogs/parameters.h"
#include "platform/version.h"
#include "records/steuer.h"
#include "tools/cli/option_values.h"
#include "tools/cli/recording_output.h"

namespace lc::cli {
namespace {

using Parse = std::function<void(const std::string&)>;

// The shared last line of the help. A command that sets a footer of its own replaces this one and
// has to append it again, as import and fleet do.
const char* const kExitCodes =
    "exit codes: 0 success, 2 usage error, 3 unreadable or foreign file, 4 device or board error";

// CLI11 keeps a reference to the field and writes to it while parsing, so the field has to outlive
// the app.
CLI::Option* flag(CLI::App& cmd, const std::string& name, bool& field, const std::string& help) {
    return cmd.add_flag(name, field, help);
}

// An option with one value; of several the last counts.
CLI::Option* value(CLI::App& cmd, const std::string& name, const std::string& type, const std::string& help,
                   Parse parse) {
    // The callback runs when the option is on the line, so an option not given leaves its field at
    // the default. A UsageError thrown by it passes through CLI11 to CommandLineParser::parse.
    return cmd.add_option_function<std::string>(name, std::move(parse), help)
        ->type_name(type)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// An option that may be given several times; `parse` gets every value in order.
CLI::Option* values(CLI::App& cmd, const std::string& name, const std::string& type, const std::string& help,
                    std::function<void(const std::vector<std::string>&)> parse) {
    // expected(1) lets each occurrence take one word. A vector option would otherwise go on
    // collecting: in "--exclude 40-60 a.cor" it would swallow the file name too.
    return cmd.add_option_function<std::vector<std::string>>(name, std::move(parse), help)
        ->type_name(type)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// The returned command belongs to app. Callers go on adding options to it, and what they bind must
// live in the same Options object as the flags bound here.
CLI::App* command(CLI::App& app, const std::string& name, const std::string& description, Options& o) {
    CLI::App* cmd = app.add_subcommand(name, description);
    // Arguments the command does not know are reported by checkLeftovers in
    // the words of this program.
    cmd->group("Commands");
    // Unknown words are gathered for checkLeftovers instead of raising a CLI11 error during the
    // parse.
    cmd->allow_extras();
    cmd->footer(kExitCodes);
    flag(*cmd, "--json", o.json, "print the result as JSON");
    flag(*cmd, "-q,--quiet", o.quiet, "no progress or notes on standard error, only errors");
    return cmd;
}

// Commands that print no JSON still take --json, as they always did, but
// their help does not offer it.
void hideJsonFlag(CLI::App& cmd) { cmd.get_option("--json")->group(""); }

void addFileArgument(CLI::App& cmd, const std::string& name, const std::string& help, Options& o) {
    // The argument is not marked as required here; checkCombinations reports a missing file once
    // the whole line is read. The empty type name keeps CLI11 from printing its own type behind
    // the argument.
    cmd.add_option(name, o.file, help + "; - reads standard input")->type_name("");
}

void addDirOption(CLI::App& cmd, Options& o, const std::string& help) {
    value(cmd, "--dir", "DIR", help, [&o](const std::string& v) { o.dir = v; });
}

// The options that change how a measurement is evaluated (measure, evaluate).
void addEvaluationOptions(CLI::App& cmd, Options& o) {
    // The lambdas below capture e by reference, which refers to o.evaluation itself and not to
    // this local name, so they stay valid after the function has returned.
    EvaluationOptions& e = o.evaluation;
    value(cmd, "--sections", "L1:V1|L1:MAT:OD:WALL[,...]",
          "one to three pipe sections: length in m and sound velocity in m/s, or length, material, outer diameter "
          "and wall in mm, the velocity computed (leakcorr-cli velocity)",
          [&e](const std::string& v) { e.sections = parseSections(v); });
    value(cmd, "--temperature", "C", "the water's temperature for sections given by their pipe (default 10)",
          [&e](const std::string& v) { e.waterTemperatureC = parseWaterTemperature(v, "--temperature"); });
    value(cmd, "--velocity-uncertainty", "P%",
          "the sound velocities' uncertainty (default: the material's spread for a velocity from the tables, else 5%)",
          [&e](const std::string& v) { e.velocityUncertainty = parsePercent(v, "--velocity-uncertainty"); });
    value(cmd, "--length-uncertainty", "P%|M",
          "the section lengths' uncertainty, in percent of each or in m (default 0.5%)", [&e](const std::string& v) {
              // The uncertainty is held either as a percentage or in metres. Clearing both first
              // makes sure that at most one is set.
              e.lengthUncertainty.reset();
              e.lengthUncertaintyM.reset();
              if (!v.empty() && v.back() == '%') {
                  e.lengthUncertainty = parsePercent(v, "--length-uncertainty");
                  return;
              }
              // A trailing "m" is optional: "0.5m" and "0.5" both mean half a metre, while "0.5%"
              // has been handled above.
              const std::string metres = !v.empty() && v.back() == 'm' ? v.substr(0, v.size() - 1) : v;
              const double m = parseDecimal(metres, "--length-uncertainty");
              // Written as a negated comparison so that a NaN, for which each comparison is false,
              // would be refused as well.
              if (!(m >= 0.0)) throw UsageError("--length-uncertainty: not less than 0 m");
              e.lengthUncertaintyM = m;
          });
    value(cmd, "--curve", "corr|top", "the curve shown: correlation or TOP", [&e](const std::string& v) {
        e.curve = choose(v, "--curve", {"corr", "top"});
    });
    value(cmd, "--window", "rect|hanning", "the time window of the spectra", [&e](const std::string& v) {
        e.window = choose(v, "--window", {"rect", "hanning"});
    });
    value(cmd, "--band", "LO-HI|coherent",
          "the frequency band in Hz, or coherent: the stretch where both channels hear the same signal",
          [&e](const std::string& v) {
              // The word and a pair of numbers exclude each other: "coherent" leaves band empty,
              // and a range such as "100-800" clears the flag and sets band.
              e.coherentBand = v == "coherent";
              e.band.reset();
              if (!e.coherentBand) e.band = parseBand(v, "--band");
          });
    values(cmd, "--exclude", "LO-HI", "a band to leave out, in Hz (repeatable, up to nine)",
           [&e](const std::vector<std::string>& bands) {
               // The callback gets the bands of the whole line at once, so their number is checked
               // before the first is parsed.
               if (bands.size() > 9) throw UsageError("--exclude: at most nine bands");
               for (const auto& band : bands) e.excluded.push_back(parseBand(band, "--exclude"));
           });
    flag(cmd, "--auto-filter", e.autoFilter, "search the band of the leak automatically");
    value(cmd, "--out", "FILE.cor", "write the measurement to FILE.cor",
          [&o](const std::string& v) { o.out = parseOut(v); });
}

// The capture rate of a sound card (measure, record).
void addCardRateOption(CLI::App& cmd, Options& o) {
    value(cmd, "--rate", "HZ", "the sound card's capture rate (default: chosen for the set-up, 48000 to record)",
          [&o](const std::string& v) {
              // The lower bound of 1000 keeps 0 free to mean that no rate was given, which
              // checkCombinations relies on.
              o.measure.cardRate = unsigned(
                  parseWholeNumber(v, "--rate", 1000, 768000, "a whole number of Hz from 1000 to 768000"));
          });
}

void addMeasureCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "measure", "run a measurement and print the located leak", o);
    MeasureOptions& m = o.measure;
    value(*cmd, "--source", "sim[:SEED]|wav:FILE|wav:-|alsa:PCM|board",
          "signal source (default sim); wav:- reads a recording from standard input, alsa:PCM a sound card by its "
          "ALSA name (default, hw:1,0, plughw:1, ...)",
          [&m](const std::string& v) {
              // parseSource yields a complete Source, and assigning it would wipe what --channel2
              // and --offset stored in the same object. Saving and restoring the two fields makes
              // the result independent of which callback runs first.
              const Source pairedWith = m.source;
              m.source = parseSource(v);
              m.source.channel2Path = pairedWith.channel2Path;
              m.source.channel2OffsetS = pairedWith.channel2OffsetS;
          });
    value(*cmd, "--channel2", "FILE",
          "channel 2 from this recording's first channel, channel 1 from the first channel of --source wav:FILE "
          "(two loggers' files)",
          [&m](const std::string& v) { m.source.channel2Path = v; });
    value(*cmd, "--offset", "SECONDS",
          "how much later the --channel2 recording starts than the --source one (negative: earlier); the two "
          "are aligned to the sample and only their overlap is used",
          [&m](const std::string& v) { m.source.channel2OffsetS = parseOffset(v, "--offset"); });
    addCardRateOption(*cmd, o);
    value(*cmd, "--passes", "N|all",
          "passes to reach (16 for a new run; more continue it, doubling up to 512, then 512 at a time: "
          "2000 gives 2048); all: every full block of the recording",
          [&m](const std::string& v) {
              // With "all" the number keeps its default and allPasses alone carries the request.
              // Whether the source has an end at all is tested in checkCombinations.
              m.allPasses = v == "all";
              if (!m.allPasses) m.passes = parseWholeNumber(v, "--passes", 1, 100000, "a whole number from 1");
          });
    // The range the window's parameter dialog keeps a manual frequency in.
    value(*cmd, "--sampling", "auto|HZ", "sampling frequency: 250 to 10000 Hz, or auto", [&m](const std::string& v) {
        // "auto" is the default, so samplingHz is simply left as it is.
        if (v == "auto") return;
        float hz = parseNumber(v, "--sampling");
        // The limits are those of the parameter dialog, both ends included. The negated form
        // refuses a NaN too.
        if (!(hz >= kManualFrequencyMin && hz <= kManualFrequencyMax))
            throw UsageError("--sampling: 250 to 10000 Hz or auto");
        m.samplingHz = hz;
    });
    value(*cmd, "--combine", "sum|average", "combination of the passes", [&m](const std::string& v) {
        m.combine = choose(v, "--combine", {"sum", "average"});
    });
    value(*cmd, "--suppression", "manual|auto|off", "disturbance suppression (default off)",
          [&m](const std::string& v) {
              m.suppression = choose(v, "--suppression", {"manual", "auto", "off"});
          });
    value(*cmd, "--kind", "cross|auto1|auto2", "correlation kind", [&o](const std::string& v) {
        // The kind is kept with the evaluation options although measure is the command that offers
        // it, which is why it is not declared in addEvaluationOptions.
        o.evaluation.kind = choose(v, "--kind", {"cross", "auto1", "auto2"});
    });
    addDirOption(*cmd, o, "program folder (default the per-user data folder)");
    addEvaluationOptions(*cmd, o);
}

// Options of the measurement itself, such as --passes, --suppression and --kind, are left out
// here; giving one with this command ends in checkLeftovers.
void addEvaluateCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "evaluate", "recompute a stored measurement", o);
    addFileArgument(*cmd, "FILE.cor", "the stored measurement", o);
    addEvaluationOptions(*cmd, o);
}

void addInfoCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "info", "print the stored records", o);
    addFileArgument(*cmd, "FILE.cor", "the stored measurement", o);
}

void addExportCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "export", "write curves and spectra as CSV columns", o);
    hideJsonFlag(*cmd);
    addFileArgument(*cmd, "FILE.cor", "the stored measurement", o);
    // Needed by this command, but checked in checkCombinations, so the message is in this
    // program's words.
    value(*cmd, "--csv", "FILE", "the CSV file to write; - writes standard output",
          [&o](const std::string& v) { o.csv = v; });
}

// The device command reads its own verb and operands (device_command.cpp).
void addDeviceCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "device",
                            "the handheld's files: ls, or get NAME DEST; sound-cards: the sound cards that capture", o);
    // The flag was already added by command(), so it is fetched and described anew; adding it a
    // second time would be an error in CLI11.
    cmd->get_option("--json")->description("ls and sound-cards: print the list as JSON");
    cmd->add_option("ARGS", o.rest,
                    "ls, get NAME DEST (DEST a file, a folder or - for standard output), or sound-cards")
        ->type_name("");
    // The port is kept as text here and later appended to o.rest by checkCombinations. The import
    // command uses the same field but runs parsePort on it straight away.
    value(*cmd, "--port", "1..4|PATH", "port number of the bus settings or serial device (default: search 1..4)",
          [&o](const std::string& v) { o.port = v; });
}

void addImportCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "import", "import the handheld's recordings into DIR/Vantor", o);
    value(*cmd, "--port", "1..4|PATH", "port number of the bus settings or serial device (default: search 1..4)",
          [&o](const std::string& v) { o.port = parsePort(v); });
    value(*cmd, "--folder", "DIR", "read erhuedsp.kor and erhdspNN.kor from a folder the device wrote",
          [&o](const std::string& v) { o.folder = v; });
    addDirOption(*cmd, o, "program folder (default the per-user data folder)");
    // This replaces the footer that command() set, so the exit codes are appended by hand.
    cmd->footer("Ctrl-C cancels a read from the device; the measurements imported so far are kept\n" +
                std::string(kExitCodes));
}

void addBatchCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "batch", "measure or evaluate every row of a manifest", o);
    addFileArgument(
        *cmd, "MANIFEST.csv",
        "header file,sections[,kind,band,curve,window,passes,suppression,auto_filter,file2,offset_s,logger1,logger2]; "
        "one WAV recording or stored .cor per row, or two loggers' files (file, file2 starting offset_s "
        "later), sections as L1:V1;L2:V2",
        o);
    value(*cmd, "--jobs", "N", "worker threads (default: one per processor the process may use)",
          [&o](const std::string& v) {
              // The range begins at 1, so asking for the default means leaving the option out, not
              // giving 0.
              o.jobs = parseWholeNumber(v, "--jobs", 1, 1024, "a whole number from 1 to 1024");
          });
    addDirOption(*cmd, o, "program folder (default the per-user data folder)");
    value(*cmd, "--out-dir", "DIR", "write each row's measurement below DIR, its path mirrored, as NAME.cor",
          [&o](const std::string& v) { o.outDir = v; });
    value(*cmd, "--shard", "K/N", "only the rows whose manifest line number modulo N is K",
          [&o](const std::string& v) { o.shard = parseShard(v); });
    flag(*cmd, "--skip-existing", o.skipExisting,
         "skip a row whose measurement in --out-dir is complete: a killed batch resumes");
    flag(*cmd, "--overwrite", o.overwrite, "replace files in --out-dir that the batch did not write");
    // A second name for the field behind --json. Both therefore conflict with --csv in
    // checkCombinations, while giving neither still produces JSON lines.
    flag(*cmd, "--json-lines", o.json, "one JSON object per row on standard output (the default)");
    value(*cmd, "--csv", "FILE", "one CSV line per row into FILE instead; - writes standard output",
          [&o](const std::string& v) { o.csv = v; });
}

void addFleetCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "fleet", "pair a logger network's recordings along the pipes and map the leaks", o);
    hideJsonFlag(*cmd);
    // The verb and its operands are collected unparsed in o.rest, as for device.
    cmd->add_option("ARGS", o.rest,
                    "pair NETWORK RECORDINGS.csv --out DIR: the pairs as the batch manifest DIR/pairs.csv; "
                    "map NETWORK DIR: DIR/pairs.jsonl (the batch's lines) as DIR/leaks.geojson and DIR/alarms.csv; "
                    "run NETWORK RECORDINGS.csv --out DIR: all three here")
        ->type_name("");
    value(*cmd, "--out", "DIR", "the night's folder (pair, run)", [&o](const std::string& v) { o.outDir = v; });
    value(*cmd, "--max-spacing", "M", "the longest network path between a pair's loggers in metres (default 500)",
          [&o](const std::string& v) {
              const float m = parseNumber(v, "--max-spacing");
              // A NaN fails the first comparison and is refused with the values below 1 m; the
              // upper limit follows kMaxLength.
              if (!(m >= 1.0f) || m > 3 * kMaxLength) throw UsageError("--max-spacing: 1 to 9000 m");
              o.maxSpacingM = m;
          });
    value(*cmd, "--jobs", "N", "run: worker threads of the evaluation (default: one per processor)",
          [&o](const std::string& v) {
              o.jobs = parseWholeNumber(v, "--jobs", 1, 1024, "a whole number from 1 to 1024");
          });
    value(*cmd, "--format", "geojson|gpkg", "map, run: gpkg writes DIR/leaks.gpkg as well", [&o](const std::string& v) {
        // The result of choose is used as a truth value, so "geojson" has to stay first in the
        // list and "gpkg" second.
        o.mapFormat = choose(v, "--format", {"geojson", "gpkg"}) ? "gpkg" : "geojson";
    });
    addDirOption(*cmd, o, "program folder with the velocity table (default the per-user data folder)");
    cmd->footer(
        "NETWORK is any vector file GDAL reads (GeoJSON, GeoPackage, Shapefile): pipes as lines with id,\n"
        "material, diameter_mm[, wall_mm, velocity_m_s], loggers as points with logger[, pipe].\n"
        "RECORDINGS.csv has the columns logger,file,start (ISO 8601 UTC; a Broadcast WAV's bext\n"
        "chunk gives the start). Between pair and map, \"leakcorr-cli batch DIR/pairs.csv\" evaluates\n"
        "the pairs, sharded as a cluster runs it.\n" +
        std::string(kExitCodes));
}

void addPrintCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "print", "print a stored measurement", o);
    hideJsonFlag(*cmd);
    addFileArgument(*cmd, "FILE.cor", "the stored measurement", o);
    // The command needs a destination, --pdf or --printer, which is tested in checkCombinations
    // because either one will do.
    value(*cmd, "--job", "screen|protocol|all",
          "the curves the file shows, the protocol page, or both with every curve (default screen)",
          [&o](const std::string& v) { o.printJob = printJobOf(v); });
    value(*cmd, "--pdf", "OUT.pdf", "write the pages as a PDF file; - writes standard output",
          [&o](const std::string& v) { o.pdf = v; });
    value(*cmd, "--printer", "NAME", "print on a CUPS printer", [&o](const std::string& v) { o.printer = v; });
    addDirOption(*cmd, o, "program folder with the logo cwlogo.bmp (default the per-user data folder)");
}

void addRecordCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "record", "record both channels of a sound card into a WAV file", o);
    hideJsonFlag(*cmd);
    // Not declared through addFileArgument, whose help text speaks of reading standard input. It
    // fills the same o.file, here the file to write.
    cmd->add_option("OUT.wav", o.file, "the recording to write; - writes standard output")->type_name("");
    value(*cmd, "--source", "alsa:PCM", "the sound card by its ALSA name",
          [&o](const std::string& v) { o.measure.source = parseSource(v); });
    value(*cmd, "--seconds", "S", "the length of the recording (at most 3600 s)", [&o](const std::string& v) {
        const float s = parseNumber(v, "--seconds");
        // 0 is refused, so checkCombinations can take a length that is not positive as one not
        // given.
        if (!(s > 0) || s > 3600) throw UsageError("--seconds: more than 0, at most 3600");
        o.sound.seconds = s;
    });
    addCardRateOption(*cmd, o);
}

void addPlayCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "play", "listen to a two-channel recording on the sound card", o);
    hideJsonFlag(*cmd);
    addFileArgument(*cmd, "FILE.wav", "the recording", o);
    value(*cmd, "--channel", "1|2|both", "channel 1 (yellow) or 2 (green) on both sides, or both (default)",
          [&o](const std::string& v) {
              // The list begins with "both", the default, and its order decides the stored value,
              // so the words must not be rearranged.
              o.sound.channel = choose(v, "--channel", {"both", "1", "2"});
          });
    value(*cmd, "--device", "PCM", "the output by its ALSA name (default: the sound card of leakcorr.ini)",
          [&o](const std::string& v) { o.sound.device = v; });
}

void addVelocityCommand(CLI::App& app, Options& o) {
    CLI::App* cmd = command(app, "velocity",
                            "the sound velocity of a water-filled pipe from its material and dimensions", o);
    VelocityOptions& v = o.velocity;
    std::string keys;
    // The list of names in the help is built from the material table, so a material added there
    // shows up without a change here. The first key gets no separator: "a", then "a, b".
    for (const PipeMaterial& m : pipeMaterials()) keys += (keys.empty() ? "" : ", ") + m.key;
    value(*cmd, "--material", "NAME", "the pipe's material: " + keys,
          [&v](const std::string& t) { v.material = parseMaterial(t, "--material").key; });
    value(*cmd, "--od", "MM", "the outer diameter in mm",
          [&v](const std::string& t) { v.outerDiameter_mm = parseDecimal(t, "--od"); });
    value(*cmd, "--wall", "MM", "the wall thickness in mm",
          [&v](const std::string& t) { v.wall_mm = parseDecimal(t, "--wall"); });
    value(*cmd, "--temperature", "C", "the water's temperature (default 10)",
          [&v](const std::string& t) { v.temperatureC = parseWaterTemperature(t, "--temperature"); });
    value(*cmd, "--restraint", "anchored|upstream|joints",
          "how the pipe is held along its axis: throughout (a buried main, the default), at one end only, or free "
          "with expansion joints",
          [&v](const std::string& t) {
              v.restraint = choose(t, "--restraint", {"anchored", "upstream", "joints"});
          });
    value(*cmd, "--bulk-modulus", "GPA", "another fluid than water: its bulk modulus in GPa (with --density)",
          [&v](const std::string& t) {
              v.bulkModulusGPa = parseDecimal(t, "--bulk-modulus");
              // The value is stored before it is tested. That does no harm, as the exception ends
              // the parse and the next line starts with fresh options.
              if (!(*v.bulkModulusGPa > 0)) throw UsageError("--bulk-modulus: more than 0 GPa");
          });
    value(*cmd, "--density", "KG/M3", "another fluid than water: its density in kg/m3 (with --bulk-modulus)",
          [&v](const std::string& t) {
              v.densityKgM3 = parseDecimal(t, "--density");
              if (!(*v.densityKgM3 > 0)) throw UsageError("--density: more than 0 kg/m3");
          });
}

// Words of the command line that no option of the command took.
void checkLeftovers(const CLI::App& cmd) {
    // These are the words that allow_extras let through while the command was parsed.
    const std::vector<std::string> left = cmd.remaining();
    if (left.empty()) return;
    const std::string& first = left.front();
    // A lone "-" is an argument and not an option, hence the size test. The value is cut off for
    // the message: "--foo=3" is reported as "--foo".
    if (first.size() > 1 && first[0] == '-')
        throw UsageError("option " + first.substr(0, first.find('=')) + " does not belong to " + cmd.get_name());
    throw UsageError("unexpected argument \"" + first + "\"");
}

// Runs after the callbacks, when the order of the options on the line no longer matters. Besides
// checking, it completes o: it moves the options of device into o.rest and computes the section
// velocities, so it must run before o is handed out.
void checkCombinations(Options& o) {
    const std::string& c = o.command;
    const bool onFile = c == "evaluate" || c == "info" || c == "export" || c == "batch" || c == "print";
    // The file argument is optional to CLI11, so its absence shows as an empty name.
    if (onFile && o.file.empty())
        throw UsageError(c + (c == "batch" ? " needs a manifest" : " needs a measurement file"));
    if ((c == "record" || c == "play") && o.file.empty()) throw UsageError(c + " needs a WAV file");
    if (c == "record" && o.measure.source.kind != SourceKind::SoundCard)
        throw UsageError("record needs --source alsa:PCM");
    if (c == "record" && o.sound.seconds <= 0) throw UsageError("record needs --seconds S");
    // The length limit can be tested here when the rate was given; without --rate the rate is not
    // known at this point.
    if (c == "record" && o.measure.cardRate)
        if (std::string tooLong = recordingLengthProblem(o.sound.seconds, o.measure.cardRate); !tooLong.empty())
            throw UsageError("record: " + tooLong);
    // A cardRate of 0 stands for an option not given. This also covers measure, whose default
    // source is the simulation.
    if (o.measure.cardRate && o.measure.source.kind != SourceKind::SoundCard)
        throw UsageError("--rate: only a sound card (--source alsa:PCM) has a capture rate");
    // o.json is set by --json as well as by --json-lines, so either of them beside --csv is
    // refused.
    if (c == "batch" && o.json && !o.csv.empty()) throw UsageError("batch writes either JSON lines or --csv FILE");
    if (c == "batch" && (o.skipExisting || o.overwrite) && o.outDir.empty())
        throw UsageError(std::string(o.skipExisting ? "--skip-existing" : "--overwrite") + " needs --out-dir");
    // A simulation or a live input has no end, so "all" would name no number of passes.
    if (o.measure.allPasses && o.measure.source.kind != SourceKind::Wav)
        throw UsageError("--passes all: only a recording (--source wav:FILE) has a last block");
    // The name s is declared in the if statement and is still visible in the else branch, which
    // handles an offset given without a second file.
    if (const Source& s = o.measure.source; !s.channel2Path.empty()) {
        // Both recordings have to be named files; standard input is ruled out for either of them.
        if (s.kind != SourceKind::Wav || isStandardStream(s.wavPath) || isStandardStream(s.channel2Path))
            throw UsageError("--channel2 pairs two recording files: give --source wav:FILE");
        if (o.measure.suppression != steuer::kSuppressionOff)
            throw UsageError("--suppression works on one two-channel recording, not on --channel2");
    } else if (s.channel2OffsetS != 0) {
        throw UsageError("--offset belongs to --channel2");
    }
    if (o.evaluation.coherentBand && o.evaluation.autoFilter)
        throw UsageError("--band coherent and --auto-filter each choose the band; give one of them");
    if (c == "export" && o.csv.empty()) throw UsageError("export needs --csv FILE");
    if (c == "print" && o.pdf.empty() && o.printer.empty())
        throw UsageError("print needs --pdf FILE or --printer NAME");
    if (c == "import" && o.port && !o.folder.empty())
        throw UsageError("import reads either the device (--port) or a folder (--folder)");
    // The device command reads its words itself, so options that CLI11 took out of the line are
    // put back at the end: "device --port 2 ls" gives o.rest as ls, --port, 2. The field is then
    // cleared, so the port is held in one place.
    if (c == "device" && o.port) {
        o.rest.push_back("--port");
        o.rest.push_back(*o.port);
        o.port.reset();
    }
    if (c == "device" && o.quiet) o.rest.push_back("--quiet");
    if (c == "device" && o.json) o.rest.push_back("--json");
    if (c == "velocity") {
        const VelocityOptions& v = o.velocity;
        if (v.material.empty()) throw UsageError("velocity needs --material NAME");
        if (!v.outerDiameter_mm || !v.wall_mm) throw UsageError("velocity needs --od MM and --wall MM");
        // The options are in millimetres and the check works in metres: 110 and 10 are passed as
        // 0.11 and 0.01. The test above has made sure that both optionals hold a value.
        checkPipeWall({*v.outerDiameter_mm / 1000.0, *v.wall_mm / 1000.0}, "velocity");
        // The comparison is true when exactly one of the two is present; giving both or neither is
        // fine.
        if (v.bulkModulusGPa.has_value() != v.densityKgM3.has_value())
            throw UsageError("--bulk-modulus and --density describe another fluid together; give both");
    }
    // The temperature may come after the sections on the line.
    computeSectionVelocities(o.evaluation);
}

// "--passes: 1 required N|all missing" becomes "--passes needs a value".
std::string usageMessage(const CLI::ParseError& e) {
    const std::string text = e.what();
    // This error type stands for a wrong number of values. Other parse errors keep the text of
    // CLI11.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        const auto colon = text.find(':');
        // The message is shortened when it begins with a long option's name; for a positional
        // argument, which has no leading dashes, the original text is kept.
        if (colon != std::string::npos && text.compare(0, 2, "--") == 0)
            return text.substr(0, colon) + " needs a value";
    }
    return text;
}

// The help of a command starts with its usage line,
// "Usage: leakcorr-cli measure [OPTIONS]", and a blank line, as help2man
// and readers expect.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter() {
        // Replaces the word CLI11 prints in the usage line where a command is expected.
        label("SUBCOMMAND", "COMMAND");
        column_width(34);
    }
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        // The Sub mode is the one in which --help-all prints the single commands inside the full
        // listing; they keep the expanded layout, without a usage line of their own.
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) + make_groups(app, mode) +
               make_subcommands(app, mode) + "\n" + make_footer(app);
    }
};

// The help lists the commands in the order of these calls.
void addCommands(CLI::App& app, Options& o) {
    addMeasureCommand(app, o);
    addEvaluateCommand(app, o);
    addInfoCommand(app, o);
    addExportCommand(app, o);
    addDeviceCommand(app, o);
    addImportCommand(app, o);
    addBatchCommand(app, o);
    addPrintCommand(app, o);
    addFleetCommand(app, o);
    addRecordCommand(app, o);
    addPlayCommand(app, o);
    addVelocityCommand(app, o);
}

}  // namespace

// The callbacks and flags of the returned app refer to o, so o must outlive the app and must not
// move. A parse writes its results there; the app itself is merely the description.
std::unique_ptr<CLI::App> describeCommandLine(Options& o) {
    auto app = std::make_unique<CLI::App>("headless measurement, re-evaluation and export of leakcorr", "leakcorr-cli");
    app->formatter(std::make_shared<HelpFormatter>());
    app->set_help_flag("-h,--help", "print this help and exit");
    app->set_help_all_flag("--help-all", "print the help of every command and exit");
    app->set_version_flag("-V,--version", std::string("leakcorr-cli ") + kVersion, "print the version and exit");
    app->footer(std::string("Options take their value as --opt VALUE or --opt=VALUE. A file named - is standard\n"
                            "input or output.\n"
                            "\"leakcorr-cli COMMAND --help\" shows a command's usage: its arguments and options.\n") +
                kExitCodes);
    addCommands(*app, o);
    return app;
}

namespace {

// The help or version that `words` ask for, or nothing.
std::optional<std::string> helpText(CLI::App& app, std::vector<std::string> words) {
    std::reverse(words.begin(), words.end());  // CLI11 takes the words last first
    try {
        // This is also the real parse of a normal line: when nothing is thrown, the Options that
        // the app is bound to are filled as a side effect.
        app.parse(std::move(words));
    } catch (const CLI::CallForHelp&) {
        const auto chosen = app.get_subcommands();
        // Without a command on the line the general help is printed. Passing the program's name
        // puts it before the command, as in "leakcorr-cli measure".
        return chosen.empty() ? app.help() : chosen.front()->help(app.get_name());
    } catch (const CLI::CallForAllHelp&) {
        return app.help("", CLI::AppFormatMode::All);
    } catch (const CLI::CallForVersion& e) {
        return std::string(e.what()) + "\n";
    }
    // An empty result means that the line asked for no help and its values are ready in the bound
    // Options.
    return std::nullopt;
}

}  // namespace

// app_ is described once, with references into bound_, so the two have to live together for the
// whole life of the parser.
CommandLineParser::CommandLineParser() : app_(describeCommandLine(bound_)) {}

// Defined in this file because destroying the app needs the complete CLI::App type, which is
// included here.
CommandLineParser::~CommandLineParser() = default;

// Builds the whole description for a single line. Code with many lines to parse keeps one
// CommandLineParser instead, as parseManifest does for its rows.
Options parseOptions(const std::vector<std::string>& args) { return CommandLineParser().parse(args); }

Options CommandLineParser::parse(const std::vector<std::string>& args) {
    // The description stays bound to bound_: each line starts from fresh settings.
    bound_ = Options{};
    // Drops the values and counts of the previous line and keeps the description. Both resets are
    // needed: without this one, options of an earlier line would still count as given.
    app_->clear();
    Options& o = bound_;
    CLI::App* app = app_.get();
    std::vector<std::string> words = args;
    if (!words.empty() && words.front() == "help") {
        // "help" alone is the overview, "help measure" the help of measure.
        words.erase(words.begin());
        // With "help" removed, "help measure" turns into "measure --help" and "help" alone into
        // "--help", so both take the normal path below.
        words.push_back("--help");
    }
    if (words.empty()) throw UsageError("a command is missing");
    // A reference into words, which stays valid in the catch block below because helpText is given
    // a copy of the vector.
    const std::string& first = words.front();
    if (first.empty() || first[0] != '-') {
        // The filter that accepts everything yields all declared commands; called without a
        // filter, get_subcommands returns those chosen by the last parse.
        const auto commands = app->get_subcommands([](const CLI::App*) { return true; });
        if (std::none_of(commands.begin(), commands.end(), [&](const CLI::App* c) { return c->get_name() == first; }))
            throw UsageError("unknown command \"" + first + "\"");
    }

    try {
        if (auto text = helpText(*app, words)) {
            // The answer is a fresh object with nothing but the help text, so no value from the
            // half-read line reaches the caller.
            Options answer;
            answer.helpText = *text;
            return answer;
        }
    } catch (const CLI::ParseError& e) {
        throw UsageError(usageMessage(e));
    } catch (const UsageError&) {
        // The values are checked before CLI11 looks at --help; help still
        // wins over a faulty value.
        const auto asksHelp = [](const std::string& w) { return w == "-h" || w == "--help" || w == "--help-all"; };
        const auto help = std::find_if(words.begin(), words.end(), asksHelp);
        // No help was asked for, so the original UsageError goes on to the caller unchanged.
        if (help == words.end()) throw;
        // The line is cut down to the command and the help word, without the faulty value:
        // "measure --rate x --help" is answered as "measure --help".
        std::vector<std::string> plain{*help};
        if (first[0] != '-') plain.insert(plain.begin(), first);
        // A separate description bound to an object of its own is used here, so this second parse
        // leaves bound_ and app_ alone.
        Options fresh, answer;
        answer.helpText = helpText(*describeCommandLine(fresh), plain).value_or("");
        return answer;
    }
    const auto chosen = app->get_subcommands();
    if (chosen.empty()) throw UsageError("a command is missing");
    o.command = chosen.front()->get_name();
    // Unknown words are reported before missing options, so a misspelt option is named itself
    // instead of being reported as one that is absent.
    checkLeftovers(*chosen.front());
    checkCombinations(o);
    // The caller gets a copy, so a later parse can reset bound_ without changing results already
    // handed out.
    return o;
}

}  // namespace lc::cli
