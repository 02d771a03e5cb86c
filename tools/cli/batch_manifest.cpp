// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/batch_manifest.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "platform/regular_file.h"
#include "tools/cli/standard_streams.h"

namespace lc::cli {
namespace {

namespace fs = std::filesystem;

// A manifest lists file names; one this large is not one.
constexpr std::uintmax_t kMaxManifestBytes = 64u << 20;

// The header line is checked against these names after it is lowercased, so they must stay
// lowercase. A new column needs its name here and also code in rowOptions or parseManifest that
// reads it, or its cells would be accepted and ignored.
const std::vector<std::string> kColumns{"file",     "sections", "kind",        "band",        "curve",
                                        "window",   "passes",   "suppression", "auto_filter", "file2",
                                        "offset_s", "logger1",  "logger2"};

// Text that is all blanks comes back empty: the first erase then takes everything and the second
// gets an empty range. The lambda takes unsigned char because std::isspace is undefined for
// negative values, which bytes above 0x7F can be as plain char.
std::string trimmed(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

std::string lowered(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A file cell's path: relative names from the manifest's folder; a name that
// begins with '-' must not read as an option.
fs::path resolved(const std::string& cell, const fs::path& folder) {
    // The || binds tighter than the ?:, so an absolute cell or an empty folder gives the cell
    // itself. The folder is empty for standard input and for a manifest named without one, which
    // leaves the path relative to the current folder.
    fs::path path = fs::path(cell).is_absolute() || folder.empty() ? fs::path(cell) : folder / cell;
    // rfind with position 0 is a starts-with test: "-a.wav" becomes "./-a.wav". The test is on the
    // joined path, since a folder in front already hides the dash of the cell.
    if (path.string().rfind('-', 0) == 0) path = fs::path(".") / path;
    return path;
}

bool isStoredMeasurement(const std::string& file) {
    const std::string lower = lowered(file);
    // The ending decides, in any case of letters, so "A.COR" counts too. The size test comes first
    // because size() - 4 would wrap around for a shorter name.
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".cor") == 0;
}

// The command line of one row; a cell the command does not take throws
// UsageError from the parser, naming the option.
Options rowOptions(CommandLineParser& parser, const ManifestRow& row, const std::map<std::string, std::string>& cells) {
    std::vector<std::string> args;
    if (row.stored) {
        args = {"evaluate", row.path.string()};
    } else {
        args = {"measure", "--source", "wav:" + row.path.string()};
    }
    if (!row.file2.empty()) {
        if (row.stored) throw UsageError("file2: a stored measurement has both channels already");
        // Option and value travel as one word with "=", so a value that begins with "-" is not
        // taken for another option; a negative offset such as "--offset=-2.5" depends on this
        // below.
        args.push_back("--channel2=" + row.path2.string());
    }
    if (auto it = cells.find("offset_s"); it != cells.end() && !it->second.empty()) {
        if (row.file2.empty()) throw UsageError("offset_s belongs to file2");
        args.push_back("--offset=" + it->second);
    }
    // A column the header lacks and a cell the row leaves empty both read as an empty string, and
    // for both the option is left out, so the command's own default applies.
    auto cell = [&](const std::string& name) {
        auto it = cells.find(name);
        return it == cells.end() ? std::string() : it->second;
    };
    if (std::string s = cell("sections"); !s.empty()) {
        // A comma would end the CSV cell, so the manifest separates sections with semicolons:
        // "80:1200;40:1000" becomes "--sections=80:1200,40:1000".
        std::replace(s.begin(), s.end(), ';', ',');
        args.push_back("--sections=" + s);
    }
    // Each cell is the value of its option, whatever it looks like: "-h" in a
    // cell is a bad band, not a call for help.
    for (const char* name : {"kind", "band", "curve", "window", "passes", "suppression"})
        if (std::string v = cell(name); !v.empty()) args.push_back(std::string("--") + name + "=" + v);
    // Unlike the columns above this one stands for a switch without a value, so its cell is
    // translated here; other words are refused rather than read as no.
    const std::string autoFilter = lowered(cell("auto_filter"));
    if (autoFilter == "1" || autoFilter == "yes" || autoFilter == "true")
        args.push_back("--auto-filter");
    else if (!autoFilter.empty() && autoFilter != "0" && autoFilter != "no" && autoFilter != "false")
        throw UsageError("auto_filter: \"" + cell("auto_filter") + "\" is neither 1/yes/true nor 0/no/false");
    args.push_back("--json");  // a row's result is its JSON object; no text report is made
    return parser.parse(args);
}

}  // namespace

bool readManifest(const fs::path& path, Manifest& manifest, std::string& error) {
    manifest = Manifest{};
    std::string text;
    // The empty folder makes relative names count from the current folder, and manifest.path stays
    // empty, which tells outputOverInput that there is no manifest file to protect.
    if (isStandardStream(path.string())) {
        if (!readStandardInput(text, kMaxManifestBytes, error)) return false;
        return parseManifest(text, {}, "on standard input", manifest, error);
    }
    switch (readRegularFile(path, text, kMaxManifestBytes)) {
        case FileRead::kOk: break;
        case FileRead::kTooLarge: error = "the manifest " + path.string() + " is larger than 64 MB"; return false;
        default: error = "cannot read the manifest " + path.string(); return false;
    }
    if (!parseManifest(text, path.parent_path(), path.string(), manifest, error)) return false;
    manifest.path = path;
    return true;
}

// The first line that is not blank is the header, and an error there ends the parse with false.
// After it, a UsageError is kept in its own row, so the return value says nothing about bad rows.
bool parseManifest(const std::string& text, const fs::path& folder, const std::string& name, Manifest& manifest,
                   std::string& error) {
    manifest.rows.clear();
    std::istringstream in(text);
    std::vector<std::string> header;
    CommandLineParser parser;  // one description of the command line for every row
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines count as well, so the number matches what an editor shows. It also goes into
        // the names that assignOutFiles makes, so it must not become a count of rows.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trimmed(line).empty()) continue;
        std::vector<std::string> cells = splitCsvLine(line);
        for (auto& c : cells) c = trimmed(c);
        if (header.empty()) {
            if (number == 1 && cells[0].rfind("\xEF\xBB\xBF", 0) == 0) cells[0].erase(0, 3);  // a byte-order mark
            for (auto& c : cells) c = lowered(c);
            for (const auto& c : cells) {
                if (std::find(kColumns.begin(), kColumns.end(), c) == kColumns.end()) {
                    error = "manifest line " + std::to_string(number) + ": unknown column \"" + c + "\"";
                    return false;
                }
                // Cells are later stored by column name, where a second column of the same name
                // would silently replace the first.
                if (std::count(cells.begin(), cells.end(), c) > 1) {
                    error = "manifest line " + std::to_string(number) + ": column \"" + c + "\" twice";
                    return false;
                }
            }
            if (cells.size() < 2 || cells[0] != "file" || cells[1] != "sections") {
                error = "manifest line " + std::to_string(number) + ": the header must begin with file,sections";
                return false;
            }
            // A header that is not empty is also the sign that the following lines are rows.
            header = cells;
            continue;
        }
        ManifestRow row;
        row.line = number;
        // These fields are filled before the try block, so a row that fails still carries its
        // line, name and path for messages and for its output name.
        row.file = cells[0];
        row.path = resolved(row.file, folder);
        row.stored = isStoredMeasurement(row.file);
        try {
            if (row.file.empty()) throw UsageError("the file cell is empty");
            // The loop below indexes header with the cell's position, so a row longer than the
            // header would read past its end. A shorter row is fine: its missing columns count as
            // empty.
            if (cells.size() > header.size())
                throw UsageError(std::to_string(cells.size()) + " cells under " + std::to_string(header.size()) +
                                 " columns");
            std::map<std::string, std::string> named;
            for (std::size_t i = 1; i < cells.size(); ++i) named[header[i]] = cells[i];
            // operator[] adds an empty entry for a column the header lacks; rowOptions treats that
            // like an absent one.
            row.file2 = named["file2"];
            row.logger1 = named["logger1"];
            row.logger2 = named["logger2"];
            if (!row.file2.empty()) row.path2 = resolved(row.file2, folder);
            row.options = rowOptions(parser, row, named);
        } catch (const UsageError& e) {
            row.usageError = e.what();
        }
        // Failed rows are kept too, so the rows stay in the order of the manifest.
        manifest.rows.push_back(std::move(row));
    }
    // Reached for an empty text or one of blank lines alone. A header without rows is accepted and
    // gives an empty list.
    if (header.empty()) {
        error = "the manifest " + name + " has no header line";
        return false;
    }
    return true;
}

}  // namespace lc::cli
