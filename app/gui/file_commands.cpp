// SPDX-License-Identifier: GPL-3.0-or-later
// Open and Save of a measurement file through the file dialogs. The engine
// reads, writes and recomputes; the window asks, reports and redraws.
#include <QFileDialog>
#include <QGuiApplication>

#include "records/text_ids.h"
#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "app/measurement_io.h"
#include "files/measurement_file.h"
#include "platform/gui/executable_files.h"
#include "platform/gui/wait_cursor.h"
#include "view/builtin_texts.h"

namespace lc {

namespace {}  // namespace

// Returns the chosen file, or for ImportFolder a folder, and nothing when the user cancels. A
// chooser_ that is set answers in place of the dialog, and its answer is returned as it is.
std::optional<std::filesystem::path> TKWWindow::chooseFile(FileDialogKind kind) {
    if (chooser_) return chooser_(kind);
    QFileDialog dialog(this);
    // Qt's own dialog where no desktop can show its native one.
    if (QGuiApplication::platformName() == "offscreen") dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Only the starting folder; the Viewer case replaces it further down.
    dialog.setDirectory(QString::fromStdString(st_.verzeichnis));
    const gui::TextSource t = texts();
    switch (kind) {
        case FileDialogKind::ImportFolder:
            // Asked only when the device did not answer: the title says so.
            dialog.setWindowTitle(QString::fromUtf8(t.line(text::kImportFolder).c_str()));
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        case FileDialogKind::Open:
            dialog.setNameFilter(QStringLiteral("*.cor"));
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialogKind::Save:
            dialog.setNameFilter(QStringLiteral("*.cor"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // A name typed without an extension gets one: "test" becomes "test.cor".
            dialog.setDefaultSuffix(QStringLiteral("cor"));
            break;
        case FileDialogKind::Language:
            dialog.setWindowTitle(QString::fromUtf8(t.line(text::kChooseLanguage).c_str()));
            dialog.setNameFilter(QStringLiteral("*.lan"));
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialogKind::Viewer:
            dialog.setWindowTitle(QString::fromUtf8(t.line(text::kChooseViewer).c_str()));
            dialog.setDirectory(QStringLiteral("/usr/bin"));
            gui::chooseProgramIn(dialog);
            break;
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

void TKWWindow::CMDateioeffnen() { openChosenMeasurement(std::nullopt); }

void TKWWindow::openMeasurementFile(const std::filesystem::path& path) { openChosenMeasurement(path); }

// The common path behind the Open command, the recent files and the command line. It offers to
// save unsaved work, settles the path, reads the file and then either reports the failure or takes
// the measurement onto the screen. Without a given path the user is asked, and cancelling there
// ends the command with the current measurement still shown.
void TKWWindow::openChosenMeasurement(std::optional<std::filesystem::path> given) {
    modally([&] {
        TParameterStruct& pa = st_.parameterStruct;
        const gui::TextSource t = texts();
        const uint8_t saveState = pa.ucsteuer[steuer::kSaveState];
        // Answering No goes on with opening; the question does not cancel the command.
        if (saveState == steuer::kUnsaved || saveState == steuer::kEditedUnsaved) {
            if (messages_.show(t, text::kCaptionAttention, text::kNotSaved, gui::MsgButtons::YesNo,
                               gui::MsgIcon::Question) == gui::kIdYes)
                saveOnYes();
        }
        // A given file was named on the command line or in the recent files.
        std::optional<std::filesystem::path> path = given;
        // The state is read afresh here, not from the copy above, since saving may have changed
        // it. A given path goes before one handed over by the import.
        if (!path && pa.ucsteuer[steuer::kSaveState] == steuer::kImporting)
            path = std::filesystem::path(st_.FileName);  // handed over by the device import
        else if (!path)
            path = chooseFile(FileDialogKind::Open);

        if (path) {
            // The lambda bounds the life of the wait cursor, so it is gone before a message box
            // can appear.
            const int result = [&] {
                const gui::WaitCursor reading;
                return openMeasurement(st_, *path);
            }();
            gui::MessageRequest failure;
            failure.caption = t.line(text::kCaptionAttention);
            if (result == kMessBadName)
                failure.text = t.text(text::kNotACorFile);
            else if (result == kMessCannotOpen)
                failure.text = t.text(text::kNoSuchFile) + " : \n\n" + path->string();
            else if (result != kMessOk)
                failure.text = t.text(text::kUnreadableMeasurement) + " : \n\n" + path->string();
            if (result != kMessOk) {
                // The import's file was not taken over.
                if (pa.ucsteuer[steuer::kSaveState] == steuer::kImporting)
                    pa.ucsteuer[steuer::kSaveState] = steuer::kUnsaved;
                messages_.show(failure);
            } else {
                // Copied after reading, so that KsichS holds the correlation curve of the new
                // measurement and not of the previous one.
                st_.KsichS = st_.KkkfS;
                Daten_in_Bildschirm(pa);
                applyMenuAccess();
                emit measurementFileUsed(QString::fromStdString(path->string()));
                // The frame listens to this signal and puts the file name into its caption, so it
                // is sent only after a successful read.
                emit measurementFileChanged(QString::fromStdString(path->string()));
            }
        }
    });
}

void TKWWindow::CMSpeichmesserg() {
    modally([&] {
        if (const std::optional<std::filesystem::path> path = chooseFile(FileDialogKind::Save)) {
            // As in opening, the wait cursor ends with the lambda, before a failure is shown.
            const int result = [&] {
                const gui::WaitCursor writing;
                return saveMeasurement(st_, *path);
            }();
            if (result != kMessOk) {
                gui::MessageRequest failure;
                failure.caption = texts().line(text::kCaptionAttention);
                failure.text = texts().text(text::kMeasurementNotWritten) + " : \n\n" + path->string();
                messages_.show(failure);
            } else {
                // Both signals are kept for a file that was really written; after a failure the
                // caption goes on naming the earlier one.
                emit measurementFileUsed(QString::fromStdString(path->string()));
                emit measurementFileChanged(QString::fromStdString(path->string()));
            }
            // Runs after success and failure alike, but not when the dialog was cancelled.
            applyMenuAccess();
        }
    });
}

}  // namespace lc
