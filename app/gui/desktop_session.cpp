// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/desktop_session.h"

#include <QGuiApplication>

#include "app/gui/frame.h"
#include "app/gui/main_window.h"
#include "app/gui/recent_files.h"

namespace lc {

void setDesktopIdentity() {
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    // X11's WM_CLASS is made of the application name. No display name is set,
    // so Qt appends nothing to the program's own captions.
    QCoreApplication::setApplicationName(QString::fromLatin1(kWindowClass));
}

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
