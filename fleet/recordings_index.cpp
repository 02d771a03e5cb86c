// SPDX-License-Identifier: GPL-3.0-or-later
#include "fleet/recordings_index.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "platform/csv_cells.h"
#include "platform/regular_file.h"

namespace lc::fleet {
namespace {

namespace fs = std::filesystem;

// Turns the index text into recordings, one row at a time. The first line that is not blank names
// the columns, and later rows are read through that mapping. A row must pass the checks for names,
// a repeated logger, the recording's header and a start time before it is added; a failed check
// reports the row and goes on with the next. Trouble with the index as a whole ends the reading
// with false.
constexpr std::uintmax_t kMaxIndexBytes = 64u << 20;

// The blank test takes unsigned char because std::isspace is undefined for negative values, which
// bytes above 127 can be as plain char.
std::string trimmed(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

}  // namespace

// Replaces `recordings` but adds to `problems`. It is empty whenever false is returned; true can
// also come with no recordings, when each row was refused.
bool readRecordingsIndex(const fs::path& index, std::vector<LoggerRecording>& recordings,
                         std::vector<std::string>& problems) {
    recordings.clear();
    std::string text;
    switch (readRegularFile(index, text, kMaxIndexBytes)) {
        case FileRead::kOk: break;
        case FileRead::kTooLarge: problems.push_back("the index " + index.string() + " is larger than 64 MB"); return false;
        default: problems.push_back("cannot read the index " + index.string()); return false;
    }
    std::istringstream in(text);
    std::string line;
    std::map<std::string, int> column;
    std::map<std::string, int> lineOfLogger;
    // Counts blank lines too, so that the reported number matches the line in an editor.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimmed(line).empty()) continue;
        std::vector<std::string> cells = splitCsvLine(line);
        for (auto& c : cells) c = trimmed(c);
        const std::string where = index.filename().string() + " line " + std::to_string(number);
        if (column.empty()) {
            // A UTF-8 byte order mark would otherwise stick to the first column's name, and
            // "logger" would not be found.
            if (cells[0].rfind("\xEF\xBB\xBF", 0) == 0) cells[0].erase(0, 3);
            // Columns may come in any order, and others are ignored: "start,file,logger" maps
            // start to 0, file to 1 and logger to 2. Of two columns with the same name the later
            // counts.
            for (std::size_t i = 0; i < cells.size(); ++i) column[cells[i]] = int(i);
            if (!column.count("logger") || !column.count("file")) {
                problems.push_back(where + ": the header needs the columns logger,file[,start]");
                return false;
            }
            continue;
        }
        // Gives an empty text for an absent column or a short row, so "L1,a.wav" under
        // logger,file,start simply has no start.
        auto cell = [&](const char* name) {
            auto it = column.find(name);
            return it == column.end() || std::size_t(it->second) >= cells.size() ? std::string() : cells[std::size_t(it->second)];
        };
        LoggerRecording r;
        r.logger = cell("logger");
        r.file = cell("file");
        if (r.logger.empty() || r.file.empty()) {
            problems.push_back(where + ": logger or file is empty");
            continue;
        }
        // Entered before the recording is opened, so a row claims its logger even if its file or
        // start is refused further down.
        if (auto [it, fresh] = lineOfLogger.emplace(r.logger, number); !fresh) {
            problems.push_back(where + ": logger " + r.logger + " has a recording on line " +
                               std::to_string(it->second) + " already");
            continue;
        }
        r.path = fs::path(r.file).is_absolute() ? fs::path(r.file) : index.parent_path() / r.file;
        RecordingInfo info;
        std::string error;
        if (!readRecordingInfo(r.path.string(), info, error)) {
            problems.push_back(where + " (logger " + r.logger + "): " + error);
            continue;
        }
        const std::string start = cell("start");
        // A start in the index goes before the one in the file, and one that does not parse
        // refuses the row instead of falling back to the bext chunk.
        if (!start.empty()) {
            std::optional<UtcInstant> t = parseUtcInstant(start);
            if (!t) {
                problems.push_back(where + " (logger " + r.logger + "): the start \"" + start +
                                   "\" is not an ISO 8601 UTC time such as 2027-01-04T02:00:00.125Z");
                continue;
            }
            r.start = *t;
        } else if (info.bextStart) {
            r.start = *info.bextStart;
        } else {
            problems.push_back(where + " (logger " + r.logger + "): no start, and " + r.file +
                               " carries none in a bext chunk");
            continue;
        }
        r.rateHz = info.rateHz;
        // 480000 frames at 48000 Hz give 10 s; a rate of zero gives 0 rather than a division by
        // zero.
        r.seconds = info.rateHz > 0 ? double(info.frames) / info.rateHz : 0;
        recordings.push_back(std::move(r));
    }
    // Reached with no columns when the text is empty or holds blank lines only.
    if (column.empty()) {
        problems.push_back("the index " + index.string() + " has no header line");
        return false;
    }
    return true;
}

}  // namespace lc::fleet
