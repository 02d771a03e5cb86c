// leakcorr: the correlator program. It works in the folder it is started in:
// all of its files live there.
#include <QApplication>
#include <QScreen>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/gui/frame.h"
#include "app/gui/main_window.h"
#include "app/devstore_calls.h"
#include "app/program_state.h"
#include "app/shipped_files.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString());
    auto st = std::make_unique<lc::ProgramState>();
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec) folder = ".";

    lc::installShippedFiles(folder, QCoreApplication::applicationDirPath().toStdString());

    lc::TKWFrame frame(*st);
    frame.window()->setDeviceCalls(lc::devstorePlainCalls());
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame.resize(lc::startSize(screen->availableGeometry()));
    frame.show();
    frame.start(folder);
    return QApplication::exec();
}
