// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr: the correlator program. It works in the per-user data folder,
// whatever folder it is started in: all of its files live there.
#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/devstore_calls.h"
#include "app/first_language.h"
#include "app/gui/frame.h"
#include "app/gui/main_window.h"
#include "app/gui/desktop_session.h"
#include "app/gui/recent_files.h"
#include "app/program_options.h"
#include "app/program_state.h"
#include "app/shipped_files.h"
#include "platform/config_dir.h"
#include "platform/version.h"

namespace {

// --help and --version are answered before Qt starts, so that they work
// without a display.
int answerWithoutWindow(const lc::ProgramOptions& o) {
    switch (o.action) {
        case lc::ProgramOptions::Action::kHelp: std::fputs(lc::programHelpText().c_str(), stdout); return 0;
        case lc::ProgramOptions::Action::kVersion:
            std::fputs(lc::programVersionText(lc::kVersion).c_str(), stdout);
            return 0;
        case lc::ProgramOptions::Action::kUsageError:
            std::fprintf(stderr, "leakcorr: %s\nTry 'leakcorr --help' for more information.\n", o.error.c_str());
            return 2;
        case lc::ProgramOptions::Action::kRun: break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    {
        // Qt's own options are not ours to refuse; anything else that is
        // wrong is told before Qt starts, which without a display aborts.
        std::vector<std::string> all;
        for (int i = 1; i < argc; ++i) all.emplace_back(argv[i]);
        const lc::ProgramOptions early = lc::parseProgramOptions(lc::withoutQtOptions(all));
        if (early.action != lc::ProgramOptions::Action::kRun) return answerWithoutWindow(early);
    }
    QApplication app(argc, argv);
    lc::setDesktopIdentity();
    std::vector<std::string> args;
    for (const QString& a : QCoreApplication::arguments().mid(1)) args.push_back(a.toStdString());
    const lc::ProgramOptions options = lc::parseProgramOptions(args);
    if (options.action != lc::ProgramOptions::Action::kRun) return answerWithoutWindow(options);

    std::error_code ec;
    std::filesystem::path file;
    if (!options.file.empty()) file = std::filesystem::absolute(options.file, ec);
    const std::filesystem::path folder = lc::dataDir();
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "leakcorr: cannot use the data folder %s\n", folder.c_str());
        return 1;
    }
    // Relative names (the file dialogs' start) are taken in the program folder.
    std::filesystem::current_path(folder, ec);

    auto st = std::make_unique<lc::ProgramState>();
    lc::installShippedFiles(folder, lc::shippedFolders(QCoreApplication::applicationDirPath().toStdString()));
    lc::chooseFirstStartLanguage(folder, QLocale::system().language() == QLocale::German, st->SprachName);

    std::filesystem::path settingsFolder;
    lc::ensureConfigDir(&settingsFolder);

    lc::TKWFrame frame(*st);
    frame.window()->setDeviceCalls(lc::devstorePlainCalls());
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame.resize(lc::startSize(screen->availableGeometry()));
    lc::DesktopSession session(frame, QString::fromStdString((settingsFolder / "window.ini").string()));
    frame.show();
    frame.start(folder);
    session.recentFiles().retitle();  // the start-up may have loaded a language file
    if (!file.empty()) frame.window()->openMeasurementFile(file);
    return QApplication::exec();
}
