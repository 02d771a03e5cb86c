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

    // The title in the language of the program (German, or English with a language file).
    void setEnglish(bool english);
    void add(const QString& path);
    QStringList files() const;

private:
    void rebuild();

    QSettings& settings_;
    TKWWindow* window_;
    QMenu* submenu_;
    bool english_ = false;
};

}  // namespace lc
