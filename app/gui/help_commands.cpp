// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu: the manual in the desktop's PDF viewer, and Info.
#include <cstdlib>
#include <system_error>

#include "app/gui/main_window.h"
#include "records/build_info.h"
#include "records/steuer.h"
#include "records/text_ids.h"
#include "platform/gui/process_start.h"
#include "print/help_document.h"

namespace lc {

namespace {

// getenv gives null for an unset variable, which must not reach the std::string constructor.
std::string pathVariable() {
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

}  // namespace

// False both when the line does not split into viewer and document and when the program does not
// start.
bool TKWWindow::startViewer(const std::string& commandLine) {
    const std::optional<ViewerCommand> command = splitViewerCommand(commandLine);
    return command && gui::startProgram(command->viewer, {command->document});
}

// Tries the prepared viewer command first and asks for a viewer only when that fails. A result of
// 0 from adobe leads to the command file; an unreadable file ends the command silently, while a
// failed start falls through to the question.
void TKWWindow::CMHiInhalt() {
    modally([&] {
        const std::filesystem::path commandFile = std::filesystem::path(st_.verzeichnis) / kViewerCommandFile;
        int r = adobe(st_.verzeichnis, st_.SprachName, st_.cadobe, pathVariable());
        bool done = false;
        if (r == 0) {
            std::string line;
            if (!readViewerCommand(commandFile, line)) {
                done = true;  // nothing to start: nothing happens
            } else {
                st_.cadobe = line;
                done = startViewer(st_.cadobe);
                if (!done) r = -1;
            }
        }
        if (!done) {
            messages_.show(texts(), text::kCaptionViewerNotFound, text::kEnterViewerPath, gui::MsgButtons::Ok,
                           gui::MsgIcon::None);
            bool started = false;
            if (const std::optional<std::filesystem::path> viewer = chooseFile(FileDialogKind::Viewer)) {
                // Without a manual name the one in the program folder is used, so that the command
                // line has a document to name.
                if (st_.SprachName.empty())
                    st_.SprachName = (std::filesystem::path(st_.verzeichnis) / kHelpDocument).string();
                st_.cadobe = viewerCommandLine(viewer->string(), st_.SprachName);
                // The file is written before the start, and a failed write prevents the start. A
                // cancelled choice leaves started false too, so the file is removed in each of
                // these cases.
                started = writeViewerCommand(commandFile, st_.cadobe, false) && startViewer(st_.cadobe);
            }
            // The next help command searches for a viewer again.
            std::error_code ec;
            if (!started) std::filesystem::remove(commandFile, ec);
        }
    });
}

void TKWWindow::CMHiInfo() {
    modally([&] {
        const gui::TextSource t = texts();
        gui::MessageRequest r;
        r.caption = t.line(text::kProgramName, 50);
        r.text = t.text(text::kAbout, 250) + "  " + kProgramVersion + "\n\n" + t.text(text::kDate, 25) + "  " +
                 kBuildDate;
        r.buttons = gui::MsgButtons::Ok;
        r.icon = gui::MsgIcon::None;
        messages_.show(r);
    });
}

}  // namespace lc
