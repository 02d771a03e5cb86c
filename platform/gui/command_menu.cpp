// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/command_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace lc::gui {

// Builds the bar from two tables and keeps, for each command id, the state that decides whether
// its action can be used. Positions are created first, since entries are attached to them by
// index. Later calls look an id up in items_ and do nothing when it is absent; those that affect
// enabling store their flag and then call refresh, which recomputes the actions through isEnabled.
// Triggered actions, on the bar or in a pop-up, go through fire, which emits command.
CommandMenu::CommandMenu(QMenuBar* bar, std::span<const MenuPosition> positions, std::span<const MenuEntry> entries)
    : QObject(bar), bar_(bar) {
    for (const MenuPosition& p : positions) {
        Position pos;
        pos.commandId = p.commandId;
        if (p.commandId != 0) {
            pos.action = bar->addAction(QString::fromUtf8(p.text));
            Item item;
            item.action = pos.action;
            // The size before push_back is the index this position is about to get: with two
            // positions stored, the new one is 2.
            item.position = int(positions_.size());
            const int id = p.commandId;
            connect(pos.action, &QAction::triggered, this, [this, id] { fire(id); });
            items_[id] = item;
        } else {
            pos.menu = bar->addMenu(QString::fromUtf8(p.text));
            pos.action = pos.menu->menuAction();
            // Refreshing just before the pop-up shows lets the enablers answer for the state at
            // that moment.
            connect(pos.menu, &QMenu::aboutToShow, this, &CommandMenu::refresh);
        }
        positions_.push_back(pos);
    }
    for (const MenuEntry& e : entries) {
        // An entry whose index is out of range, or names a position without a pop-up, is dropped;
        // its id never enters items_.
        if (e.position < 0 || e.position >= int(positions_.size()) || !positions_[e.position].menu) continue;
        QMenu* menu = positions_[e.position].menu;
        Item item;
        item.action = menu->addAction(QString::fromUtf8(e.text));
        item.action->setProperty("commandId", e.id);
        item.position = e.position;
        const int id = e.id;
        connect(item.action, &QAction::triggered, this, [this, id] { fire(id); });
        // A repeated id replaces the stored item, so later calls by id reach the last action added
        // under it.
        items_[id] = item;
        if (e.separatorAfter) menu->addSeparator();
    }
    for (auto& [id, item] : items_) item.action->setProperty("commandId", id);
}

void CommandMenu::setEnabler(int id, std::function<bool()> enabler) {
    // An empty function removes the condition, because isEnabled asks only an enabler that is set.
    if (auto it = items_.find(id); it != items_.end()) it->second.enabler = std::move(enabler);
    refresh();
}

void CommandMenu::enable(int id, bool enabled) {
    auto it = items_.find(id);
    if (it == items_.end()) return;
    it->second.grayed = !enabled;
    // A command on the bar is its own top-level position.
    Position& pos = positions_[size_t(it->second.position)];
    if (pos.commandId == id) pos.enabled = enabled;
    refresh();
}

void CommandMenu::enablePosition(int position, bool enabled) {
    if (position < 0 || position >= int(positions_.size())) return;
    Position& pos = positions_[size_t(position)];
    pos.enabled = enabled;
    // isEnabled tests both flags, so for a command on the bar they must change together, as they
    // do in enable.
    if (pos.commandId != 0) items_[pos.commandId].grayed = !enabled;
    refresh();
}

void CommandMenu::enableAllPositions(bool enabled) {
    for (int p = 0; p < int(positions_.size()); ++p) enablePosition(p, enabled);
}

void CommandMenu::check(int id, bool checked) {
    auto it = items_.find(id);
    if (it == items_.end()) return;
    it->second.checked = checked;
    // Qt ignores setChecked on an action that is not checkable, so this must come first.
    it->second.action->setCheckable(true);
    it->second.action->setChecked(checked);
}

void CommandMenu::fire(int id) {
    // A checkable action flips its own mark when triggered; the mark belongs
    // to the owner's state, so it is put back before the command runs.
    if (auto it = items_.find(id); it != items_.end() && it->second.action->isCheckable())
        it->second.action->setChecked(it->second.checked);
    emit command(id);
}

bool CommandMenu::isEnabled(int id) const {
    auto it = items_.find(id);
    if (it == items_.end()) return false;
    const Item& item = it->second;
    // These flags are tested before the enabler, which is therefore not called for an entry that
    // is grayed anyway.
    if (!positions_[size_t(item.position)].enabled || item.grayed) return false;
    return !item.enabler || item.enabler();
}

bool CommandMenu::isChecked(int id) const {
    auto it = items_.find(id);
    return it != items_.end() && it->second.action->isChecked();
}

bool CommandMenu::isPositionEnabled(int position) const {
    return position >= 0 && position < int(positions_.size()) && positions_[size_t(position)].enabled;
}

void CommandMenu::setText(int id, const QString& text) {
    if (auto it = items_.find(id); it != items_.end()) it->second.action->setText(text);
}

void CommandMenu::setPositionText(int position, const QString& text) {
    if (position >= 0 && position < int(positions_.size())) positions_[size_t(position)].action->setText(text);
}

QString CommandMenu::text(int id) const {
    auto it = items_.find(id);
    return it != items_.end() ? it->second.action->text() : QString();
}

QAction* CommandMenu::action(int id) const {
    auto it = items_.find(id);
    return it != items_.end() ? it->second.action : nullptr;
}

void CommandMenu::refresh() {
    // Only pop-up positions are set here; a command on the bar has an item and gets its state from
    // the loop below, where its enabler counts too.
    for (Position& pos : positions_)
        if (pos.menu) pos.action->setEnabled(pos.enabled);
    for (auto& [id, item] : items_) item.action->setEnabled(isEnabled(id));
}

}  // namespace lc::gui
