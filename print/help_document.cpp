// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/help_document.h"

#include <unistd.h>

#include <iterator>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

namespace lc {
namespace {

// Viewers tried in this order when the desktop's opener is missing.
constexpr const char* kKnownViewers[] = {
    "evince", "okular", "atril", "xreader", "qpdfview", "zathura", "mupdf", "xpdf",
};

// Follows symbolic links, so a linked viewer counts; a missing path or a file system error gives
// false instead of an exception.
bool isExecutableFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}


// Takes the folders in the order of the variable and returns the first hit. Each round cuts one
// entry off the front; after the last entry, which has no colon, the rest becomes empty and the
// loop ends.
std::optional<std::filesystem::path> onPath(std::string_view pathVariable, std::string_view name) {
    while (!pathVariable.empty()) {
        const std::size_t colon = pathVariable.find(':');
        const std::string_view dir = pathVariable.substr(0, colon);
        pathVariable = colon == std::string_view::npos ? std::string_view() : pathVariable.substr(colon + 1);
        if (dir.empty()) continue;  // an empty entry would mean the working folder: never searched
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ViewerCommand> splitViewerCommand(std::string_view cadobe) {
    // Holds the first usable blank as the fallback while the loop looks for one with an executable
    // file on its left. In "/opt/my viewer/view /a b.pdf" the blank at index 7 is the fallback,
    // but if "/opt/my viewer/view" is executable, the document becomes "/a b.pdf".
    std::size_t first = std::string_view::npos;
    for (std::size_t i = cadobe.find(' '); i != std::string_view::npos; i = cadobe.find(' ', i + 1)) {
        // A blank at either end would leave the viewer or the document empty.
        if (i == 0 || i + 1 >= cadobe.size()) continue;
        if (first == std::string_view::npos) first = i;
        if (isExecutableFile(std::filesystem::path(cadobe.substr(0, i)))) {
            first = i;
            break;
        }
    }
    if (first == std::string_view::npos) return std::nullopt;
    return ViewerCommand{std::string(cadobe.substr(0, first)), std::string(cadobe.substr(first + 1))};
}

// Adds no quotes: splitViewerCommand finds the dividing blank again by testing for an executable.
std::string viewerCommandLine(const std::string& viewer, const std::string& document) {
    return viewer + ' ' + document;
}

std::optional<std::filesystem::path> findPdfViewer(std::string_view pathVariable) {
    if (auto opener = onPath(pathVariable, "xdg-open")) return opener;
    for (const char* name : kKnownViewers)
        if (auto viewer = onPath(pathVariable, name)) return viewer;
    return std::nullopt;
}

bool readViewerCommand(const std::filesystem::path& file, std::string& cadobe) {
    std::string bytes;
    if (readRegularFile(file, bytes, kMaxViewerCommandBytes) != FileRead::kOk) return false;
    // Cut at the zero byte first, or line ends in front of it would stay.
    if (const std::size_t zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
    // A line end typed after the document is no part of its path.
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    cadobe = std::move(bytes);
    return true;
}

bool writeViewerCommand(const std::filesystem::path& file, const std::string& cadobe, bool withZero) {
    std::string bytes = cadobe;
    if (withZero) bytes += '\0';
    return writeFileAtomically(file, bytes);
}

// Writes the file before touching cadobe, so a failure leaves the caller's command as it was.
bool pointViewerCommandTo(const std::filesystem::path& file, const std::string& document, std::string& cadobe) {
    std::string old;
    if (!readViewerCommand(file, old)) return false;
    const std::optional<ViewerCommand> command = splitViewerCommand(old);
    if (!command) return false;
    const std::string line = viewerCommandLine(command->viewer, document);
    if (!writeViewerCommand(file, line, false)) return false;
    cadobe = line;
    return true;
}

int adobe(const std::filesystem::path& verzeichnis, std::string& SprachName, std::string& cadobe,
          std::string_view pathVariable) {
    const std::filesystem::path file = verzeichnis / kViewerCommandFile;
    const std::string defaultDocument = (verzeichnis / kHelpDocument).string();
    std::error_code ec;

    // Without a document name an existing readable file ends the call, and both cadobe and
    // SprachName stay unchanged.
    if (SprachName.empty()) {
        if (regularFileReadable(file)) return 0;  // used as it stands
        SprachName = defaultDocument;
    } else {
        std::string current;
        if (readViewerCommand(file, current)) {
            const std::optional<ViewerCommand> command = splitViewerCommand(current);
            if (command && command->document == SprachName) {
                cadobe = current;
                return 0;
            }
        }
        // Repointing keeps the viewer; when it fails, for example because the old line has no
        // usable blank, control falls through to the new search.
        if (regularFileReadable(SprachName) && std::filesystem::exists(file, ec) &&
            pointViewerCommandTo(file, SprachName, cadobe))
            return 0;
    }

    std::filesystem::remove(file, ec);
    const std::optional<std::filesystem::path> viewer = findPdfViewer(pathVariable);
    if (!viewer) return -1;
    // A document that cannot be read gives way to the default one, and the caller sees the change
    // in SprachName.
    if (!regularFileReadable(SprachName)) SprachName = defaultDocument;
    cadobe = viewerCommandLine(viewer->string(), SprachName);
    // A failed write also gives -1, though cadobe then already holds the new line.
    return writeViewerCommand(file, cadobe, true) ? 0 : -1;
}

}  // namespace lc
