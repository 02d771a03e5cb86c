// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/option_values.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "records/steuer.h"

namespace lc::cli {

float parseNumber(const std::string& text, const std::string& what) {
    if (text.empty()) throw UsageError(what + ": a number is missing");
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw UsageError(what + ": \"" + text + "\" is not a number");
    return static_cast<float>(value);
}

double parseOffset(const std::string& text, const std::string& option) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw UsageError(option + ": \"" + text + "\" is not a number of seconds");
    if (std::fabs(value) > 86400.0) throw UsageError(option + ": more than a day between the two recordings");
    return value;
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

int parseWholeNumber(const std::string& text, const std::string& option, int low, int high, const std::string& rule) {
    float n = parseNumber(text, option);
    if (n < float(low) || n > float(high) || n != std::floor(n)) throw UsageError(option + ": " + rule);
    return static_cast<int>(n);
}

Shard parseShard(const std::string& text) {
    const std::string rule = "--shard: \"" + text + "\" is not K/N with 0 <= K < N";
    const auto slash = text.find('/');
    if (slash == std::string::npos) throw UsageError(rule);
    auto whole = [&](const std::string& part) {
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError(rule);
        return std::stoi(part);
    };
    const Shard shard{whole(text.substr(0, slash)), whole(text.substr(slash + 1))};
    if (shard.count < 1 || shard.index >= shard.count) throw UsageError(rule);
    return shard;
}

}  // namespace lc::cli
