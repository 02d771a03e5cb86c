// SPDX-License-Identifier: GPL-3.0-or-later
// A menu bar built from a command table. Every entry keeps its command id;
// entries may have an enabler that is asked whenever a menu opens and after
// every state change (refresh); entries and whole top-level positions can be
// grayed directly, and entries can carry check marks.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace lc::gui {

struct MenuPosition {
    const char* text;  // UTF-8, '&' marks the access key
    int commandId;     // not 0: the position is itself a command on the bar
};

struct MenuEntry {
    int id;
    const char* text;
    int position;         // top-level position the entry belongs to
    bool separatorAfter;  // a separator follows the entry
};

class CommandMenu : public QObject {
    Q_OBJECT
public:
    CommandMenu(QMenuBar* bar, std::span<const MenuPosition> positions, std::span<const MenuEntry> entries);

    // The command is enabled only while its enabler returns true.
    void setEnabler(int id, std::function<bool()> enabler);
    // Grays (false) or enables (true) an entry directly.
    void enable(int id, bool enabled);
    // Grays or enables a whole top-level position.
    void enablePosition(int position, bool enabled);
    void enableAllPositions(bool enabled);
    // Sets the check mark; only this changes it (a click on the entry does not).
    void check(int id, bool checked);

    bool isEnabled(int id) const;  // as the user would find it now
    bool isChecked(int id) const;
    bool isPositionEnabled(int position) const;

    void setText(int id, const QString& text);
    void setPositionText(int position, const QString& text);
    QString text(int id) const;

    QAction* action(int id) const;
    QMenuBar* bar() const { return bar_; }
    int positionCount() const { return int(positions_.size()); }

    // Asks every enabler and applies the result.
    void refresh();

signals:
    void command(int id);

private:
    void fire(int id);

    struct Item {
        QAction* action = nullptr;
        int position = 0;
        bool grayed = false;
        bool checked = false;
        std::function<bool()> enabler;
    };
    struct Position {
        QMenu* menu = nullptr;      // pop-up, or null for a command on the bar
        QAction* action = nullptr;  // the entry on the bar
        int commandId = 0;
        bool enabled = true;
    };
    QMenuBar* bar_;
    std::vector<Position> positions_;
    std::map<int, Item> items_;
};

}  // namespace lc::gui
