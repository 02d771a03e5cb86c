// SPDX-License-Identifier: GPL-3.0-or-later
// What the window keeps between starts on this computer: its geometry and
// the measurements used last, in window.ini of the configuration folder.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace lc {

// The names by which the desktop finds the program's entry for its window:
// the desktop id (the Wayland app id) and, on X11, the window class that
// the entry's StartupWMClass names. Call right after QApplication is made.
inline constexpr const char* kDesktopId = "org.leakcorr.leakcorr";
inline constexpr const char* kWindowClass = "leakcorr";
void setDesktopIdentity();

class RecentFiles;
class TKWFrame;

class DesktopSession {
public:
    // Restores the frame's geometry from `settingsFile` and adds the recent
    // files to its menu. Call before the frame is shown.
    DesktopSession(TKWFrame& frame, const QString& settingsFile);
    // Saves the geometry.
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    void saveGeometry();

    RecentFiles& recentFiles() { return *recent_; }

private:
    TKWFrame& frame_;
    QSettings settings_;
    std::unique_ptr<RecentFiles> recent_;
};

}  // namespace lc
