#include "app/gui/desktop_session.h"

#include "app/gui/frame.h"
#include "app/gui/main_window.h"
#include "app/gui/recent_files.h"
#include "records/steuer.h"

namespace lc {

namespace {

const QString kGeometryKey = QStringLiteral("geometry");

}  // namespace

DesktopSession::DesktopSession(TKWFrame& frame, const QString& settingsFile)
    : frame_(frame), settings_(settingsFile, QSettings::IniFormat) {
    frame_.restoreGeometry(settings_.value(kGeometryKey).toByteArray());
    recent_ = std::make_unique<RecentFiles>(frame_.menu(), frame_.window(), settings_);
    QObject::connect(frame_.window(), &TKWWindow::languageChanged, recent_.get(), [this] { followLanguage(); });
}

DesktopSession::~DesktopSession() { saveGeometry(); }

void DesktopSession::saveGeometry() {
    settings_.setValue(kGeometryKey, frame_.saveGeometry());
    settings_.sync();
}

void DesktopSession::followLanguage() {
    recent_->setEnglish(frame_.window()->state().parameterStruct.ucsteuer[steuer::kLanguage] == 1);
}

}  // namespace lc
