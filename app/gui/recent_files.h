// The measurements opened or saved last, kept in the window settings and
// offered in a submenu of the file menu after "Datei öffnen".
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;
class QSettings;

namespace lc {

class TKWWindow;
namespace gui {
class CommandMenu;
}

inline constexpr int kRecentFilesKept = 8;

// Puts `path` first in `list`, drops an older entry of it and keeps at most
// kRecentFilesKept.
QStringList withRecentFile(QStringList list, const QString& path);

class RecentFiles : public QObject {
    Q_OBJECT
public:
    // Adds the submenu to the menu's file position; `settings` outlives this.
    RecentFiles(gui::CommandMenu* menu, TKWWindow* window, QSettings& settings);

    // Takes the submenu's title from the texts the window shows; called
    // again whenever the window's language changes.
    void retitle();
    void add(const QString& path);
    QStringList files() const;

private:
    void rebuild();

    QSettings& settings_;
    TKWWindow* window_;
    QMenu* submenu_;
};

}  // namespace lc
