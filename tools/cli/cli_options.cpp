#include "tools/cli/cli_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "records/steuer.h"

namespace lc::cli {
namespace {

float parseNumber(const std::string& text, const std::string& what) {
    if (text.empty()) throw UsageError(what + ": a number is missing");
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw UsageError(what + ": \"" + text + "\" is not a number");
    return static_cast<float>(value);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto pos = text.find(separator, start);
        parts.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos) return parts;
        start = pos + 1;
    }
}

std::vector<Section> parseSections(const std::string& text) {
    auto items = split(text, ',');
    if (items.empty() || items.size() > 3) throw UsageError("--sections: give one to three sections L:V");
    std::vector<Section> sections;
    for (const auto& item : items) {
        auto lv = split(item, ':');
        if (lv.size() != 2) throw UsageError("--sections: \"" + item + "\" is not LENGTH:VELOCITY");
        Section s{parseNumber(lv[0], "--sections length"), parseNumber(lv[1], "--sections velocity")};
        if (s.length_m < kMinLength || s.length_m > kMaxLength)
            throw UsageError("--sections: a length must lie between 1 and 3000 m");
        if (s.velocity_mps < kMinVelocity || s.velocity_mps > kMaxVelocity)
            throw UsageError("--sections: a sound velocity must lie between 150 and 2000 m/s");
        sections.push_back(s);
    }
    return sections;
}

Band parseBand(const std::string& text, const std::string& option) {
    auto pos = text.find('-', 1);
    if (pos == std::string::npos) throw UsageError(option + ": \"" + text + "\" is not LOW-HIGH");
    Band b{parseNumber(text.substr(0, pos), option), parseNumber(text.substr(pos + 1), option)};
    if (b.low_hz < 0 || b.high_hz <= b.low_hz) throw UsageError(option + ": need 0 <= LOW < HIGH");
    return b;
}

Source parseSource(const std::string& text) {
    Source s;
    if (text == "board") {
        s.kind = SourceKind::Board;
    } else if (text == "sim" || text.rfind("sim:", 0) == 0) {
        s.kind = SourceKind::Simulation;
        if (text.size() > 4) {
            char* end = nullptr;
            unsigned long seed = std::strtoul(text.c_str() + 4, &end, 10);
            if (*end != '\0' || seed > 0xFFFFFFFFul) throw UsageError("--source: bad seed in \"" + text + "\"");
            s.seed = static_cast<uint32_t>(seed);
        }
    } else if (text.rfind("wav:", 0) == 0 && text.size() > 4) {
        s.kind = SourceKind::Wav;
        s.wavPath = text.substr(4);
    } else {
        throw UsageError("--source: expected sim[:SEED], wav:FILE or board");
    }
    return s;
}

// Only names ending in "cor" are opened again as measurements, so a
// measurement is never written under another name.
std::string parseOut(const std::string& text) {
    auto lower = [](unsigned char c) { return char(std::tolower(c)); };
    std::string tail = text.size() >= 3 ? text.substr(text.size() - 3) : text;
    std::transform(tail.begin(), tail.end(), tail.begin(), lower);
    if (tail != "cor") throw UsageError("--out: \"" + text + "\" does not end in \"cor\"");
    return text;
}

// A port number 1..4 or a serial device path; the path is looked up when the
// command runs.
std::string parsePort(const std::string& text) {
    const bool number = text.size() == 1 && text[0] >= '1' && text[0] <= '4';
    if (!number && text.find('/') == std::string::npos)
        throw UsageError("--port: \"" + text + "\" is neither a port number 1..4 nor a device path");
    return text;
}

uint8_t choose(const std::string& value, const std::string& option, std::initializer_list<const char*> names) {
    uint8_t index = 0;
    for (const char* name : names) {
        if (value == name) return index;
        ++index;
    }
    std::string list;
    for (const char* name : names) list += (list.empty() ? "" : "|") + std::string(name);
    throw UsageError(option + ": expected " + list);
}

// The print kinds of the three print commands.
uint8_t printJobOf(const std::string& value) {
    if (value == "screen") return steuer::kPrintScreen;
    if (value == "protocol") return steuer::kPrintProtocol;
    if (value == "all") return steuer::kPrintEverything;
    throw UsageError("--job: expected screen|protocol|all");
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    if (args.empty()) throw UsageError("a command is missing");
    o.command = args[0];
    static const std::set<std::string> commands{"measure", "evaluate", "info", "export", "device",
                                                 "import", "batch", "print"};
    if (!commands.count(o.command)) throw UsageError("unknown command \"" + o.command + "\"");
    if (o.command == "device") {
        o.rest.assign(args.begin() + 1, args.end());
        return o;
    }

    const bool onFile = o.command != "measure" && o.command != "import";
    // Options each command accepts beside --json.
    const std::set<std::string> evaluation{"--sections", "--band", "--curve", "--window", "--exclude",
                                           "--auto-filter", "--out", "--kind"};
    const std::set<std::string> measureOnly{"--source", "--passes", "--sampling", "--combine", "--suppression",
                                            "--dir"};

    std::size_t i = 1;
    auto value = [&](const std::string& option) -> std::string {
        if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
        return args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.empty() || a[0] != '-') {
            if (!onFile || !o.file.empty()) throw UsageError("unexpected argument \"" + a + "\"");
            o.file = a;
            continue;
        }
        bool allowed = a == "--json" || (o.command == "measure" && (evaluation.count(a) || measureOnly.count(a))) ||
                       (o.command == "evaluate" && evaluation.count(a) && a != "--kind") ||
                       (o.command == "export" && a == "--csv") ||
                       (o.command == "import" && (a == "--port" || a == "--folder" || a == "--dir")) ||
                       (o.command == "batch" && (a == "--jobs" || a == "--dir" || a == "--out-dir" ||
                                                 a == "--json-lines" || a == "--csv")) ||
                       (o.command == "print" && (a == "--job" || a == "--pdf" || a == "--printer" || a == "--dir"));
        if (!allowed) throw UsageError("option " + a + " does not belong to " + o.command);

        if (a == "--json") o.json = true;
        else if (a == "--sections") o.evaluation.sections = parseSections(value(a));
        else if (a == "--kind") o.evaluation.kind = choose(value(a), a, {"cross", "auto1", "auto2"});
        else if (a == "--curve") o.evaluation.curve = choose(value(a), a, {"corr", "top"});
        else if (a == "--window") o.evaluation.window = choose(value(a), a, {"rect", "hanning"});
        else if (a == "--band") o.evaluation.band = parseBand(value(a), a);
        else if (a == "--exclude") {
            if (o.evaluation.excluded.size() == 9) throw UsageError("--exclude: at most nine bands");
            o.evaluation.excluded.push_back(parseBand(value(a), a));
        } else if (a == "--auto-filter") o.evaluation.autoFilter = true;
        else if (a == "--out") o.out = parseOut(value(a));
        else if (a == "--csv") o.csv = value(a);
        else if (a == "--dir") o.dir = value(a);
        else if (a == "--port") o.port = parsePort(value(a));
        else if (a == "--folder") o.folder = value(a);
        else if (a == "--out-dir") o.outDir = value(a);
        else if (a == "--json-lines") o.json = true;
        else if (a == "--jobs") {
            float n = parseNumber(value(a), a);
            if (n < 1 || n > 1024 || n != std::floor(n)) throw UsageError("--jobs: a whole number from 1 to 1024");
            o.jobs = static_cast<int>(n);
        }
        else if (a == "--job") o.printJob = printJobOf(value(a));
        else if (a == "--pdf") o.pdf = value(a);
        else if (a == "--printer") o.printer = value(a);
        else if (a == "--source") o.measure.source = parseSource(value(a));
        else if (a == "--combine") o.measure.combine = choose(value(a), a, {"sum", "average"});
        else if (a == "--suppression") o.measure.suppression = choose(value(a), a, {"manual", "auto", "off"});
        else if (a == "--passes") {
            const std::string text = value(a);
            if (text == "all") {
                o.measure.allPasses = true;
                continue;
            }
            o.measure.allPasses = false;
            float n = parseNumber(text, a);
            if (n < 1 || n > 100000 || n != std::floor(n)) throw UsageError("--passes: a whole number from 1");
            o.measure.passes = static_cast<int>(n);
        } else if (a == "--sampling") {
            std::string v = value(a);
            if (v != "auto") {
                float hz = parseNumber(v, a);
                if (hz < 100.0f || hz > 100000.0f) throw UsageError("--sampling: 100 to 100000 Hz or auto");
                o.measure.samplingHz = hz;
            }
        }
    }
    if (onFile && o.file.empty())
        throw UsageError(o.command + (o.command == "batch" ? " needs a manifest" : " needs a measurement file"));
    if (o.command == "batch" && o.json && !o.csv.empty())
        throw UsageError("batch writes either JSON lines or --csv FILE");
    if (o.measure.allPasses && o.measure.source.kind != SourceKind::Wav)
        throw UsageError("--passes all: only a recording (--source wav:FILE) has a last block");
    if (o.command == "export" && o.csv.empty()) throw UsageError("export needs --csv FILE");
    if (o.command == "print" && o.pdf.empty() && o.printer.empty())
        throw UsageError("print needs --pdf FILE or --printer NAME");
    if (o.command == "import" && o.port && !o.folder.empty())
        throw UsageError("import reads either the device (--port) or a folder (--folder)");
    return o;
}

const char* usageText() {
    return R"(usage:
  leakcorr-cli measure [options]        run a measurement and print the located leak
  leakcorr-cli evaluate FILE.cor [opts] recompute a stored measurement
  leakcorr-cli info FILE.cor [--json]   print the stored records
  leakcorr-cli export FILE.cor --csv F  write curves and spectra as CSV columns
  leakcorr-cli device ls|get NAME DEST [--port P]   the handheld's files
  leakcorr-cli import [--port P | --folder DIR] [--dir DIR] [--json]
                                        import the handheld's recordings into DIR/Vantor
  leakcorr-cli batch MANIFEST.csv [--jobs N] [--dir DIR] [--out-dir DIR] [--json-lines | --csv FILE]
                                        measure or evaluate every row of a manifest
  leakcorr-cli print FILE.cor --job screen|protocol|all (--pdf OUT.pdf | --printer NAME)
                                        print a stored measurement: its screen view,
                                        the protocol, or everything (protocol and all curves)

measure options:
  --source sim[:SEED] | wav:FILE | board   signal source (default sim)
  --passes N|all        passes to reach (16 for a new run; more continue it,
                        doubling up to 512, then 512 at a time: 2000 gives 2048);
                        all: every full block of the recording
  --sampling auto|HZ    sampling frequency
  --combine sum|average combination of the passes
  --suppression manual|auto|off   disturbance suppression (default off)
  --kind cross|auto1|auto2        correlation kind
  --dir DIR             program folder (default the per-user data folder)
measure and evaluate options:
  --sections L1:V1[,L2:V2[,L3:V3]]  lengths in m, sound velocities in m/s
  --curve corr|top   --window rect|hanning   --band LO-HI (Hz)
  --exclude LO-HI (repeatable, up to nine)   --auto-filter
  --out FILE.cor     --json
import options:
  --port 1..4|PATH   port number of the bus settings or serial device (default: search 1..4)
  --folder DIR       read erhuedsp.kor and erhdspNN.kor from a folder the device wrote
  --dir DIR          program folder (default the per-user data folder)
  Ctrl-C cancels a read from the device; the measurements imported so far are kept
batch options:
  MANIFEST.csv       header file,sections[,kind,band,curve,window,passes,auto_filter];
                     one WAV recording or stored .cor per row, sections as L1:V1;L2:V2
  --jobs N           worker threads (default: one per core)
  --out-dir DIR      write each row's measurement as DIR/NAME.cor
  --json-lines       one JSON object per row on standard output (the default)
  --csv FILE         one CSV line per row into FILE instead
print options:
  --job screen|protocol|all   the curves the file shows, the protocol page, or both with every curve
  --pdf OUT.pdf      write the pages as a PDF file   --printer NAME   print on a CUPS printer
  --dir DIR          program folder with the logo cwlogo.bmp (default the per-user data folder)
exit codes: 0 success, 2 usage error, 3 unreadable or foreign file, 4 device or board error
)";
}

}  // namespace lc::cli
