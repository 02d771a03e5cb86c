// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/executable_files.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

namespace lc::gui {

// Decides which rows the program chooser shows. Folders pass before the executable test, so the
// user can walk into them; the proxy applies this test to each row of the file model.
bool listedAsProgram(const QFileInfo& info) {
    if (info.isDir()) return true;
    return info.isFile() && info.isExecutable();
}

bool ExecutableFilesProxy::filterAcceptsRow(int row, const QModelIndex& parent) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // With another kind of source model, or none, nothing is filtered out.
    if (!files) return true;
    return listedAsProgram(files->fileInfo(files->index(row, 0, parent)));
}

void chooseProgramIn(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new ExecutableFilesProxy(&dialog));
}

}  // namespace lc::gui
