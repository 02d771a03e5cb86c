// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/option_values.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/settings_check.h"
#include "records/steuer.h"

namespace lc::cli {

// Turns the text of option values into settings and throws UsageError for a text that does not
// fit. Most number parsing goes through parseDecimal, which insists that the whole text is one
// finite number; range checks follow in the caller. Sections take two steps: parseSections leaves
// the velocity of a pipe given by material open, and computeSectionVelocities fills it in
// afterwards, so it must run before such velocities are used.
float parseNumber(const std::string& text, const std::string& what) { return float(parseDecimal(text, what)); }

// strtod stops at the first character it cannot use, so "12abc" is caught by the rest left at end.
// It also accepts "inf" and "nan", which isfinite refuses. errno is cleared first because strtod
// sets it on a range error but never resets it.
double parseDecimal(const std::string& text, const std::string& what) {
    if (text.empty()) throw UsageError(what + ": a number is missing");
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw UsageError(what + ": \"" + text + "\" is not a number");
    return value;
}

double parseOffset(const std::string& text, const std::string& option) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw UsageError(option + ": \"" + text + "\" is not a number of seconds");
    // Exactly 86400 seconds still passes, in either direction.
    if (std::fabs(value) > 86400.0) throw UsageError(option + ": more than a day between the two recordings");
    return value;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part, so the
// result is never empty.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto pos = text.find(separator, start);
        // Without a further separator pos is npos, and substr cuts the huge count down to the rest
        // of the text.
        parts.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos) return parts;
        start = pos + 1;
    }
}

namespace {

void checkLength(const Section& s) {
    if (!(s.length_m >= kMinLength && s.length_m <= kMaxLength))
        throw UsageError("--sections: a length must lie between 1 and 3000 m");
}

}  // namespace

const PipeMaterial& parseMaterial(const std::string& text, const std::string& option) {
    if (std::string problem = engine::materialProblem(text); !problem.empty())
        throw UsageError(option + ": " + problem);
    // The lookup is dereferenced directly, which relies on materialProblem having refused unknown
    // keys above.
    return *findPipeMaterial(text);
}

void checkPipeWall(const PipeWall& w, const std::string& option) {
    if (std::string problem = engine::pipeWallProblem(w); !problem.empty()) throw UsageError(option + ": " + problem);
}

PipeWall parsePipeWall(const std::string& od, const std::string& wall, const std::string& option) {
    // Millimetres on the command line become metres here: 110 and 10 give 0.11 and 0.01. The wall
    // can only be judged together with the diameter, so the check follows both.
    const PipeWall w{parseDecimal(od, option + " outer diameter") / 1000.0,
                     parseDecimal(wall, option + " wall") / 1000.0};
    checkPipeWall(w, option);
    return w;
}

std::vector<Section> parseSections(const std::string& text) {
    auto items = split(text, ',');
    if (items.empty() || items.size() > 3)
        throw UsageError("--sections: give one to three sections L:V or L:MATERIAL:OD:WALL");
    std::vector<Section> sections;
    for (const auto& item : items) {
        // The number of cells decides the form: "100:1200" has two and carries its velocity, while
        // four cells describe a pipe.
        auto cells = split(item, ':');
        Section s;
        if (cells.size() == 2) {
            s.length_m = parseNumber(cells[0], "--sections length");
            s.velocity_mps = parseNumber(cells[1], "--sections velocity");
            checkLength(s);
            if (s.velocity_mps < kMinVelocity || s.velocity_mps > kMaxVelocity)
                throw UsageError("--sections: a sound velocity must lie between 150 and 2000 m/s");
        } else if (cells.size() == 4) {
            s.length_m = parseNumber(cells[0], "--sections length");
            checkLength(s);
            s.material = parseMaterial(cells[1], "--sections").key;
            const PipeWall wall = parsePipeWall(cells[2], cells[3], "--sections");
            // A section keeps its pipe in millimetres, so the metres of PipeWall are turned back.
            s.outerDiameter_mm = wall.outerDiameterM * 1000.0;
            s.wall_mm = wall.thicknessM * 1000.0;
        } else {
            throw UsageError("--sections: \"" + item + "\" is neither LENGTH:VELOCITY nor LENGTH:MATERIAL:OD:WALL");
        }
        sections.push_back(s);
    }
    return sections;
}

// Works in place on the sections that name a material. Both lookups are dereferenced, so the keys
// must come through parseMaterial and the temperature must lie in the range parseWaterTemperature
// admits.
void computeSectionVelocities(EvaluationOptions& e) {
    for (Section& s : e.sections) {
        if (s.material.empty()) continue;
        const VelocityEstimate v = pipeVelocity(*water(e.waterTemperatureC), *findPipeMaterial(s.material),
                                                {s.outerDiameter_mm / 1000.0, s.wall_mm / 1000.0});
        // Written as a negated range so that a velocity that is not a number is refused too.
        if (!(v.velocity >= kMinVelocity && v.velocity <= kMaxVelocity)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "--sections: the pipe %s %g x %g mm gives %.0f m/s, outside 150 to 2000 m/s",
                          s.material.c_str(), s.outerDiameter_mm, s.wall_mm, v.velocity);
            throw UsageError(text);
        }
        s.velocity_mps = float(v.velocity);
        s.velocityUncertainty = v.relativeUncertainty();
    }
}

double parseWaterTemperature(const std::string& text, const std::string& option) {
    const double t = parseDecimal(text, option);
    if (std::string problem = engine::waterTemperatureProblem(t); !problem.empty())
        throw UsageError(option + ": " + problem);
    return t;
}

double parsePercent(const std::string& text, const std::string& option) {
    if (text.empty() || text.back() != '%') throw UsageError(option + ": give it in percent, as 3%");
    // The sign is cut off before parsing, so "3%" becomes 3 and then 0.03, and a lone "%" fails as
    // a missing number.
    const double p = parseDecimal(text.substr(0, text.size() - 1), option);
    if (!(p >= 0.0 && p < 100.0)) throw UsageError(option + ": from 0% to less than 100%");
    return p / 100.0;
}

Band parseBand(const std::string& text, const std::string& option) {
    // The search starts at the second character, so a leading minus is not taken for the
    // separator: "-5-10" splits into -5 and 10 and is then refused for its negative low end.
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
        // "sim" and "sim:" both keep the default seed of Source.
        if (text.size() > 4) {
            char* end = nullptr;
            unsigned long seed = std::strtoul(text.c_str() + 4, &end, 10);
            // Characters after the digits are refused, as is a seed that does not fit in 32 bits.
            if (*end != '\0' || seed > 0xFFFFFFFFul) throw UsageError("--source: bad seed in \"" + text + "\"");
            s.seed = static_cast<uint32_t>(seed);
        }
    } else if (text.rfind("wav:", 0) == 0 && text.size() > 4) {
        s.kind = SourceKind::Wav;
        s.wavPath = text.substr(4);
    } else if (text.rfind("alsa:", 0) == 0 && text.size() > 5) {
        s.kind = SourceKind::SoundCard;
        s.soundCard = text.substr(5);
    } else {
        throw UsageError("--source: expected sim[:SEED], wav:FILE, wav:-, alsa:PCM or board");
    }
    return s;
}

// Only names ending in "cor" are opened again as measurements, so a
// measurement is never written under another name.
std::string parseOut(const std::string& text) {
    // Takes an unsigned char because tolower is undefined for negative values, which a plain char
    // can have. Only the comparison is in lower case; the name is returned as typed.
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

// The position in the list is the returned value, so the order of names at the call is part of the
// meaning and must not be rearranged.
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

int parseWholeNumber(const std::string& text, const std::string& option, int low, int high, const std::string& rule) {
    float n = parseNumber(text, option);
    // The comparison with floor refuses 2.5 but lets 2.0 through.
    if (n < float(low) || n > float(high) || n != std::floor(n)) throw UsageError(option + ": " + rule);
    return static_cast<int>(n);
}

Shard parseShard(const std::string& text) {
    const std::string rule = "--shard: \"" + text + "\" is not K/N with 0 <= K < N";
    const auto slash = text.find('/');
    if (slash == std::string::npos) throw UsageError(rule);
    auto whole = [&](const std::string& part) {
        // Nine digits at most keep stoi within an int, and digits alone rule out signs, blanks and
        // a second slash.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError(rule);
        return std::stoi(part);
    };
    const Shard shard{whole(text.substr(0, slash)), whole(text.substr(slash + 1))};
    // Indexes count from 0, so "3/4" is the last shard of four and "4/4" is refused.
    if (shard.count < 1 || shard.index >= shard.count) throw UsageError(rule);
    return shard;
}

}  // namespace lc::cli
