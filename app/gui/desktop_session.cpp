/*
 * Restores the frame's geometry from an INI file on construction and writes it back on
 * destruction, so the frame must outlive the session; the recent files work on the same settings
 * object.
 */
#include "app/gui/desktop_session.h"

#include "app/gui/frame.h"
#include "app/gui/main_window.h"
#include "app/gui/recent_files.h"

namespace lc {

namespace {

const QString kGeometryKey = QStringLiteral("geometry");

}  // namespace

DesktopSession::DesktopSession(TKWFrame& frame, const QString& settingsFile)
    : frame_(frame), settings_(settingsFile, QSettings::IniFormat) {
    frame_.restoreGeometry(settings_.value(kGeometryKey).toByteArray());
    recent_ = std::make_unique<RecentFiles>(frame_.menu(), frame_.window(), settings_);
}

DesktopSession::~DesktopSession() { saveGeometry(); }

void DesktopSession::saveGeometry() {
    settings_.setValue(kGeometryKey, frame_.saveGeometry());
    settings_.sync();
}

}  // namespace lc
