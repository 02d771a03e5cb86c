// What the window keeps between starts on this computer: its geometry and
// the measurements used last, in window.ini of the configuration folder.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace lc {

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
