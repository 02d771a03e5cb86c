// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/pair_manifest.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>

#include "platform/csv_cells.h"

namespace lc::fleet {
namespace {

namespace fs = std::filesystem;

// Joins logger pairs with their recordings and writes the usable ones as CSV. pairRows finds both
// recordings by logger id, works out their common time and keeps the pair if that is long enough,
// noting the reason for a loss in `problems`; pairsCsv then prints the rows in the order of the
// pairs. A row only points into the pairs and recordings passed to pairRows, so both must stay in
// place until the CSV is made, and pairsCsv needs the same network because pairs name loggers by
// index.
std::string seconds(double s) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

// The file as the manifest in `dir` names it: relative when it lies below
// a common folder, else absolute.
std::string nameFrom(const fs::path& dir, const fs::path& file) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, and resolving both paths
    // first lets them be compared part by part.
    const fs::path absolute = fs::weakly_canonical(fs::absolute(file, ec), ec);
    const fs::path relative = absolute.lexically_relative(fs::weakly_canonical(fs::absolute(dir, ec), ec));
    // The relative path is empty when the two have different roots, such as two Windows drives. A
    // file beside the folder gets a name with "..": from /n/out, /n/rec/a.wav is ../rec/a.wav.
    return relative.empty() ? absolute.string() : relative.string();
}

}  // namespace

std::vector<PairRow> pairRows(const Network& network, const std::vector<LoggerPair>& pairs,
                              const std::vector<LoggerRecording>& recordings, const OverlapNeed& need,
                              std::vector<std::string>& problems) {
    std::unordered_map<std::string, const LoggerRecording*> byLogger;
    // emplace keeps the first recording when a logger is listed twice.
    for (const LoggerRecording& r : recordings) byLogger.emplace(r.logger, &r);
    std::set<std::string> onMap;
    for (const Logger& l : network.loggers) onMap.insert(l.id);
    for (const LoggerRecording& r : recordings)
        if (!onMap.count(r.logger)) problems.push_back("logger " + r.logger + " has a recording but is not on the map");
    for (const Logger& l : network.loggers)
        if (!byLogger.count(l.id)) problems.push_back("logger " + l.id + " is on the map but has no recording");

    std::vector<PairRow> rows;
    for (const LoggerPair& pair : pairs) {
        const std::string& id1 = network.loggers[std::size_t(pair.logger1)].id;
        const std::string& id2 = network.loggers[std::size_t(pair.logger2)].id;
        auto a = byLogger.find(id1), b = byLogger.find(id2);
        if (a == byLogger.end() || b == byLogger.end()) continue;  // reported above
        PairRow row{&pair, a->second, b->second};
        row.offsetSeconds = secondsBetween(row.first->start, row.second->start);
        // Times count from the start of the first recording. With 600 s each and an offset of 30 s
        // the common part runs from 30 to 600, 570 s; with -30 s it runs from 0 to 570.
        const double begin = std::max(0.0, row.offsetSeconds);
        const double end = std::min(row.first->seconds, row.offsetSeconds + row.second->seconds);
        // Recordings that do not meet give a negative length, for 600 s and an offset of 700 s it
        // is -100, which counts as 0.
        row.overlapSeconds = std::max(0.0, end - begin);
        const double needed = need(pair.sections);
        if (row.overlapSeconds < needed) {
            problems.push_back("pair " + id1 + "-" + id2 + ": no_overlap: the recordings overlap by " +
                               seconds(row.overlapSeconds) + ", a run needs " + seconds(needed) + "; left out");
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

std::string sectionsCell(const std::vector<PipeSection>& sections) {
    std::string cell;
    for (const PipeSection& s : sections) {
        char item[64];
        // 120 m at 1200 m/s followed by 35.5 m at 480 m/s gives "120.000:1200.0;35.500:480.0".
        std::snprintf(item, sizeof item, "%s%.3f:%.1f", cell.empty() ? "" : ";", s.metres, s.velocityMps);
        cell += item;
    }
    return cell;
}

std::string pairsCsv(const Network& network, const std::vector<PairRow>& rows, const fs::path& dir) {
    std::string csv = "file,sections,file2,offset_s,logger1,logger2\n";
    for (const PairRow& row : rows) {
        char offset[48];
        // Nine decimals keep the offset to the nanosecond; it is negative when the second
        // recording starts first.
        std::snprintf(offset, sizeof offset, "%.9f", row.offsetSeconds);
        csv += csvCell(nameFrom(dir, row.first->path)) + "," + sectionsCell(row.pair->sections) + "," +
               csvCell(nameFrom(dir, row.second->path)) + "," + offset + "," +
               csvCell(network.loggers[std::size_t(row.pair->logger1)].id) + "," +
               csvCell(network.loggers[std::size_t(row.pair->logger2)].id) + "\n";
    }
    return csv;
}

}  // namespace lc::fleet
