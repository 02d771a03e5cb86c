// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the main window: caption, the menu bar built from the
// command table, and the main window as its client.
#pragma once

#include <QMainWindow>
#include <filesystem>

#include "app/program_state.h"
#include "platform/gui/command_menu.h"

namespace lc {

class TKWWindow;

class TKWFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit TKWFrame(ProgramState& st, QWidget* parent = nullptr);

    TKWWindow* window() const { return client_; }
    gui::CommandMenu* menu() const { return menu_; }

    // Sets the main window up with the program folder and relabels the menu.
    void start(const std::filesystem::path& programFolder);

    // Replaces the menu texts and the caption by the loaded language texts,
    // or by the built-in ones while no language file is in use.
    void spracheaendern();
    // The caption with the measurement's file in front, as desktop programs
    // show it, and the sound card that stands in for the board, when one does.
    QString withInput(const QString& caption) const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showMeasurementFile(const QString& path);

    ProgramState& st_;
    QString fileName_;  // of the measurement shown, empty for one not saved
    gui::CommandMenu* menu_;
    TKWWindow* client_;
};

inline constexpr QSize kMinimumFrameSize{640, 480};

// The frame's size on a screen: the client fills it as the layout expects.
QSize startSize(const QRect& available);

}  // namespace lc
