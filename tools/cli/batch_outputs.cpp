// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/batch_outputs.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <utility>

#include "files/measurement_file.h"
#include "platform/atomic_file.h"

namespace lc::cli {
namespace {

namespace fs = std::filesystem;

// The row's place below the out folder, without the ending.
fs::path mirroredStem(const ManifestRow& row) {
    fs::path relative = fs::path(row.file).lexically_normal();
    // After lexically_normal a ".." that cannot be resolved stands at the front of a relative
    // path, so looking at the first part is enough: "a/../b.wav" is "b.wav" and stays,
    // "a/../../b.wav" is "../b.wav" and climbs.
    const bool climbs = !relative.empty() && *relative.begin() == "..";
    if (relative.is_absolute() || climbs) relative = relative.filename();
    std::string stem = relative.stem().string();
    // Two loggers' files: the pair, as one logger's file is in many pairs.
    if (!row.file2.empty()) stem += "+" + fs::path(row.file2).stem().string();
    // A cell that names no file ("sub/", ".") still gets a name of its own.
    if (stem.empty() || stem == "." || stem == "..")
        return relative.parent_path() / ("line" + std::to_string(row.line));
    // "north/a.wav" gives "north/a", and with "south/b.wav" as file2 it gives "north/a+b": the
    // folder is that of the first file.
    return relative.parent_path() / stem;
}

// weakly_canonical resolves links in the part of the path that exists and normalises the rest, so
// an output that is not there yet can still be compared.
std::string normalPath(const fs::path& path) {
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(path, ec), ec).string();
}

// The same file whether it exists (one inode, also through a link) or not
// (one normalised path); each with what the batch reads there.
class FileKeys {
public:
    // emplace keeps the first description of a file, so one that several rows read is reported
    // under the earliest. The path is stored even when stat succeeds.
    void add(const fs::path& path, const std::string& what) {
        struct stat s {};
        if (::stat(path.c_str(), &s) == 0) byInode_.emplace(std::pair(s.st_dev, s.st_ino), what);
        byPath_.emplace(normalPath(path), what);
    }
    const std::string* find(const fs::path& path) const {
        struct stat s {};
        if (::stat(path.c_str(), &s) == 0)
            if (auto it = byInode_.find({s.st_dev, s.st_ino}); it != byInode_.end()) return &it->second;
        if (auto it = byPath_.find(normalPath(path)); it != byPath_.end()) return &it->second;
        return nullptr;
    }

private:
    std::map<std::pair<dev_t, ino_t>, std::string> byInode_;
    std::map<std::string, std::string> byPath_;
};

}  // namespace

void assignOutFiles(Manifest& manifest, const fs::path& outDir) {
    std::set<fs::path> taken;
    for (ManifestRow& row : manifest.rows) {
        const fs::path stem = mirroredStem(row);
        // concat is used because a stem may hold dots: "a.1.wav" has the stem "a.1" and becomes
        // "a.1.cor", where replacing the extension would cut it to "a.cor".
        fs::path name = fs::path(stem).concat(".cor");
        for (std::string suffix; taken.count(name);) {
            suffix += ".line" + std::to_string(row.line);
            name = fs::path(stem).concat(suffix + ".cor");
        }
        taken.insert(name);
        row.outFile = outDir / name;
        // A row with a usage error still takes its name, so the names of later rows do not depend
        // on which rows are valid; its options are left untouched.
        if (row.usageError.empty()) row.options.out = row.outFile.string();
    }
}

// The inputs are collected in full before an output is compared, as the output of an early row may
// be the input of a later one.
std::string outputOverInput(const Manifest& manifest, const std::string& csv) {
    FileKeys inputs;
    if (!manifest.path.empty()) inputs.add(manifest.path, "the manifest");
    for (const ManifestRow& row : manifest.rows) {
        inputs.add(row.path, "the file of manifest line " + std::to_string(row.line));
        if (!row.path2.empty()) inputs.add(row.path2, "the file2 of manifest line " + std::to_string(row.line));
    }
    if (!csv.empty() && csv != "-")
        if (const std::string* input = inputs.find(csv)) return "the CSV file " + csv + " is " + *input;
    for (const ManifestRow& row : manifest.rows) {
        if (row.outFile.empty()) continue;
        if (const std::string* input = inputs.find(row.outFile))
            return "the measurement of manifest line " + std::to_string(row.line) + " would be written over " +
                   row.outFile.string() + ", " + *input + "; choose another --out-dir";
    }
    return {};
}

std::string shardCsvFile(const std::string& csv, const Shard& shard) {
    if (csv.empty() || isStandardStream(csv) || shard.count <= 1) return csv;
    const fs::path path(csv);
    const std::string index = "." + std::to_string(shard.index);
    // For shard 2, "out/rows.csv" becomes "out/rows.2.csv" and a name without extension, "rows",
    // becomes "rows.2".
    if (!path.has_extension()) return csv + index;
    return (path.parent_path() / path.stem()).concat(index + path.extension().string()).string();
}

ExistingOutput existingOutput(const fs::path& out) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as something that exists
    // and ends as kIncomplete.
    if (!fs::exists(fs::symlink_status(out, ec))) return ExistingOutput::kNone;
    StoredMeasurement stored;
    return fs::is_regular_file(out, ec) && readMeasurementFile(out, stored) == kMessOk ? ExistingOutput::kComplete
                                                                                       : ExistingOutput::kIncomplete;
}

fs::path pendingOutFile(const fs::path& out) { return fs::path(out).concat(".pending"); }

bool publishOutFile(const fs::path& out, std::string& error) {
    const fs::path pending = pendingOutFile(out);
    std::error_code ec;
    // No pending file means there is nothing to publish, which is not an error: the caller need
    // not know whether the row saved a measurement.
    if (!fs::exists(fs::symlink_status(pending, ec))) return true;
    // Both names lie in the same folder, so the rename replaces an existing file in one step and
    // does not copy.
    fs::rename(pending, out, ec);
    if (!ec) return true;
    error = "cannot rename " + pending.string() + " to " + out.filename().string() + ": " + ec.message();
    return false;
}

void discardOutFile(const fs::path& out) {
    std::error_code ignored;
    fs::remove(pendingOutFile(out), ignored);
}

void sweepOutputTemporaries(const Manifest& manifest) {
    std::map<fs::path, std::set<std::string>> byFolder;
    for (const ManifestRow& row : manifest.rows) {
        if (row.outFile.empty()) continue;
        discardOutFile(row.outFile);
        // Grouping by folder lets each folder be searched once. The pending name is listed beside
        // the final one because a measurement is first saved under it.
        auto& names = byFolder[row.outFile.parent_path()];
        names.insert(row.outFile.filename().string());
        names.insert(pendingOutFile(row.outFile).filename().string());
    }
    for (const auto& [folder, names] : byFolder)
        removeStaleTemporaries(folder.empty() ? fs::path(".") : folder,
                               [&names = names](const std::string& name) { return names.count(name) > 0; });
}

}  // namespace lc::cli
