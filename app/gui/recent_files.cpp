// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/recent_files.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "platform/gui/command_menu.h"
#include "records/text_ids.h"
#include "view/gui/ui_text.h"

namespace lc {

namespace {

// Keeps a most-recent-first list of measurement paths in the settings and mirrors it in a submenu
// of the file menu. The stored list is the working copy: add() reads it, reorders it through
// withRecentFile() and writes it back, then rebuild() recreates the menu entries from it. The
// window drives both ends: its signal reports a used file, and a triggered entry asks it to open
// one.
const QString kSettingsKey = QStringLiteral("recentFiles");

}  // namespace

QStringList withRecentFile(QStringList list, const QString& path) {
    // Removing before prepending keeps a path unique: with eight entries A to H, using C again
    // gives C, A, B, D to H and drops none, while a new path makes nine and pushes out H.
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kRecentFilesKept) list.removeLast();
    return list;
}

RecentFiles::RecentFiles(gui::CommandMenu* menu, TKWWindow* window, QSettings& settings)
    : settings_(settings), window_(window), submenu_(new QMenu(window)) {
    QAction* open = menu->action(CM_DATEIOEFFNEN);
    QMenu* fileMenu = menu->bar()->actions().value(kMenuDatei) ? menu->bar()->actions().value(kMenuDatei)->menu()
                                                               : nullptr;
    if (fileMenu && open) {
        // Right after "Datei öffnen", before the separator that follows it.
        const QList<QAction*> actions = fileMenu->actions();
        const qsizetype at = actions.indexOf(open);
        QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
        fileMenu->insertMenu(before, submenu_);
    }
    connect(window, &TKWWindow::measurementFileUsed, this, &RecentFiles::add);
    connect(window, &TKWWindow::languageChanged, this, &RecentFiles::retitle);
    retitle();
    rebuild();
}

void RecentFiles::retitle() {
    submenu_->setTitle(QString::fromStdString(gui::textsOf(window_->state()).line(text::kRecentFiles)));
}

QStringList RecentFiles::files() const { return settings_.value(kSettingsKey).toStringList(); }

void RecentFiles::add(const QString& path) {
    // The absolute form lets one file reached by different relative paths match its older entry.
    settings_.setValue(kSettingsKey, withRecentFile(files(), QFileInfo(path).absoluteFilePath()));
    settings_.sync();
    rebuild();
}

void RecentFiles::rebuild() {
    submenu_->clear();
    int number = 0;
    for (const QString& path : files()) {
        // Skipped only in the menu: the path stays in the settings, and the numbers shown run on
        // without a gap.
        if (!QFileInfo::exists(path)) continue;  // moved or deleted since
        ++number;
        QAction* a = submenu_->addAction(
            QStringLiteral("&%1 %2").arg(number).arg(QFileInfo(path).fileName().replace(u'&', QStringLiteral("&&"))));
        a->setToolTip(path);
        a->setStatusTip(path);
        connect(a, &QAction::triggered, window_, [w = window_, path] { w->openMeasurementFile(path.toStdString()); });
    }
    submenu_->setEnabled(number > 0);
}

}  // namespace lc
