// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-manual-shots: pictures of the correlator for the manual, drawn by
// the program itself offscreen in a fresh program folder with simulated
// signals: the main window after a measurement, two other views, the menus,
// the settings and workflow dialogs and the Info message.
//   leakcorr-manual-shots <de|en> <output folder> <english.lan>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/gui/commands.h"
#include "app/gui/frame.h"
#include "app/gui/main_window.h"
#include "app/program_state.h"
#include "app/gui/workflow_commands.h"
#include "dialogs/gui/parameters_dialog.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/gui/velocity_table_dialog.h"

namespace {

bool save(const QPixmap& picture, const QString& folder, const char* name) {
    const QString path = folder + '/' + QString::fromLatin1(name);
    if (picture.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

// A dialog as it opens, filled from the parameters shown.
QPixmap dialogPicture(QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    QPixmap picture = dialog.grab();
    dialog.hide();
    return picture;
}

QPixmap menuPicture(lc::TKWFrame& frame, int position) {
    QMenu* menu = frame.menu()->bar()->actions()[position]->menu();
    menu->popup(frame.mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    QPixmap picture = menu->grab();
    menu->hide();
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <de|en> <output folder> <english.lan>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool english = std::string(argv[1]) == "en";
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    // A program folder and settings of its own: no board, no files of the user.
    QTemporaryDir work;
    const std::filesystem::path folder = work.path().toStdString();
    QDir().mkpath(work.path() + "/config");
    qputenv("LEAKCORR_CONFIG_DIR", (work.path() + "/config").toLocal8Bit());
    if (english) std::filesystem::copy_file(argv[3], folder / "cw.lan");

    auto st = std::make_unique<lc::ProgramState>();
    lc::TKWFrame frame(*st);
    frame.resize(1024, 768);
    frame.show();
    QApplication::processEvents();
    std::vector<lc::gui::MessageRequest> messages;
    frame.window()->messages().setPresenter([&](const lc::gui::MessageRequest& r) {
        messages.push_back(r);
        return int(lc::gui::kIdNo);
    });
    frame.window()->setFileChooser(
        [](lc::TKWWindow::FileDialogKind) { return std::optional<std::filesystem::path>(); });
    frame.start(folder);
    frame.window()->displayTimer().stop();

    // A measurement of the simulated signals, shown as it ends.
    frame.window()->command(lc::CM_START);
    frame.window()->displayTimer().stop();
    frame.window()->Paint();
    QApplication::processEvents();
    bool ok = save(frame.grab(), out, "main_window.png");

    // The TOP function and the cross spectrum in place of correlation and coherence.
    frame.window()->command(lc::CM_TOPFUNKTION);
    frame.window()->command(lc::CM_KREUZSPEKTRUM);
    frame.window()->Paint();
    QApplication::processEvents();
    ok = save(frame.grab(), out, "top_and_spectrum.png") && ok;
    frame.window()->command(lc::CM_KORRELATION);
    frame.window()->command(lc::CM_KOHAERENZ);

    ok = save(menuPicture(frame, lc::kMenuDatei), out, "menu_file.png") && ok;
    ok = save(menuPicture(frame, lc::kMenuEinstellungen), out, "menu_settings.png") && ok;
    ok = save(menuPicture(frame, lc::kMenuDarstellung), out, "menu_view.png") && ok;

    // The settings dialogs, each on the edit copy of the parameters as its command gives it.
    lc::ProgramState& state = *st;
    const lc::gui::MessageBoxes& boxes = frame.window()->messages();
    state.paS = state.parameterStruct;
    {
        lc::TKWParameterDlg d(&frame, state, boxes);
        ok = save(dialogPicture(d), out, "dialog_parameters.png") && ok;
    }
    state.paS = state.parameterStruct;
    {
        lc::TKWRohrdatenDlg d(&frame, state, boxes);
        ok = save(dialogPicture(d), out, "dialog_pipe_data.png") && ok;
    }
    state.paS = state.parameterStruct;
    {
        lc::TKWTabelleDlg d(&frame, state, boxes);
        ok = save(dialogPicture(d), out, "dialog_velocity_table.png") && ok;
    }
    state.paS = state.parameterStruct;
    {
        lc::TKWMessprotokollDlg d(&frame, state);
        ok = save(dialogPicture(d), out, "dialog_protocol.png") && ok;
    }

    // The workflow dialogs as their commands open them.
    const std::pair<std::unique_ptr<QDialog> (*)(lc::TKWWindow&), const char*> workflows[] = {
        {lc::makeSoundVelocityDialog, "dialog_sound_velocity.png"},
        {lc::makeThreePointChannelDialog, "dialog_three_point.png"},
        {lc::makeAssistantDialog, "dialog_assistant.png"},
    };
    for (const auto& [make, name] : workflows) {
        state.paS = state.parameterStruct;
        const std::unique_ptr<QDialog> d = make(*frame.window());
        ok = save(dialogPicture(*d), out, name) && ok;
    }

    // The Info message as the standard message box shows it.
    messages.clear();
    frame.window()->command(lc::CM_HIINFO);
    if (!messages.empty()) {
        QMessageBox box(&frame);
        box.setWindowTitle(QString::fromUtf8(messages.back().caption.c_str()));
        box.setText(QString::fromUtf8(messages.back().text.c_str()));
        box.setStandardButtons(QMessageBox::Ok);
        box.show();
        QApplication::processEvents();
        ok = save(box.grab(), out, "info.png") && ok;
    }
    return ok ? 0 : 1;
}
