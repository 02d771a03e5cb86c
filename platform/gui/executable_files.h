// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog that chooses a program: folders and executable files.
//
// QDir::Executable is no help here: Qt's file model hides every file that is
// readable unless QDir::Readable is set too, so /usr/bin would look empty.
#pragma once

#include <QSortFilterProxyModel>

class QFileDialog;
class QFileInfo;

namespace lc::gui {

// Whether the chooser lists `info`: a folder, or a file the user may run.
bool listedAsProgram(const QFileInfo& info);

// Keeps the rows of a QFileSystemModel that listedAsProgram accepts.
class ExecutableFilesProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
};

// Sets `dialog` up to choose a program (Qt's own dialog, which takes the filter).
void chooseProgramIn(QFileDialog& dialog);

}  // namespace lc::gui
