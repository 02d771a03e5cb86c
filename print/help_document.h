// SPDX-License-Identifier: GPL-3.0-or-later
// The help document and the command file that opens it in a PDF viewer.
//
// The command file cwadobe.wri in the program folder holds one command line:
// the viewer's program path, one blank and the path of the document. The help
// command starts it without a shell, the document path as one argument, so
// blanks in either path do no harm.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lc {

inline constexpr const char* kViewerCommandFile = "cwadobe.wri";
inline constexpr const char* kHelpDocument = "cw.pdf";

// A command file longer than this is not one the program wrote.
inline constexpr std::size_t kMaxViewerCommandBytes = 8192;

struct ViewerCommand {
    std::string viewer;    // program path
    std::string document;  // one argument, blanks and all
};

// Splits a command line at the blank after the viewer's path: the first blank
// whose left part names an executable file, else the first blank. Nothing
// when the line holds no blank or one side is empty.
std::optional<ViewerCommand> splitViewerCommand(std::string_view cadobe);

// The command line of a viewer and a document.
std::string viewerCommandLine(const std::string& viewer, const std::string& document);

// The desktop's opener xdg-open when `pathVariable` (a PATH value) leads to
// it, else the first well-known PDF viewer found there.
std::optional<std::filesystem::path> findPdfViewer(std::string_view pathVariable);

// Reads the command file up to its first zero byte; false when it cannot be
// opened or is too long to be a command line.
bool readViewerCommand(const std::filesystem::path& file, std::string& cadobe);
// Replaces the command file by `cadobe`, with a terminating zero byte when
// `withZero` (as the viewer search writes it).
bool writeViewerCommand(const std::filesystem::path& file, const std::string& cadobe, bool withZero);

// Points an existing command file to `document`, keeping its viewer. False
// (and the file unchanged) when the file cannot be read or holds no viewer.
bool pointViewerCommandTo(const std::filesystem::path& file, const std::string& document, std::string& cadobe);

// Makes sure the command file in `verzeichnis` opens the current help
// document `SprachName` (empty: the default cw.pdf, and any existing command
// file is used as it is). Keeps a command file that names the document,
// points one to a new document that exists, and otherwise searches the viewer
// on `pathVariable` and writes the file anew. 0 when the command file is good,
// -1 when no viewer was found (the command file is then deleted).
int adobe(const std::filesystem::path& verzeichnis, std::string& SprachName, std::string& cadobe,
          std::string_view pathVariable);

}  // namespace lc
