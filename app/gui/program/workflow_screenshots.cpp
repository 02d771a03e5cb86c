// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-workflow-shots: shows one workflow dialog on the built-in
// measurement and saves what the display shows of it as a PNG file.
// Usage: leakcorr-workflow-shots <dialog id> <file.png>
// 209 is the sound-velocity explanation; 200 the assistant with the first
// step done and two sections chosen; 202 to 205 the three-point dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/program_state.h"
#include "app/startup.h"
#include "dialogs/gui/assistant_dialog.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/gui/sound_velocity_dialog.h"
#include "dialogs/gui/three_point_dialogs.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <dialog id> <file.png>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    lc::ProgramState st;
    lc::prepareHeadlessState(st);
    lc::setStartDefaults(st, ".");
    lc::setBuiltinMeasurement(st);
    st.paS = st.parameterStruct;

    std::unique_ptr<QDialog> dialog;
    const int id = std::atoi(argv[1]);
    if (id == 209) {
        dialog = std::make_unique<lc::TKWVSchallMessDlg>(st.paS, st.tb);
    } else if (id == 200) {
        auto a = std::make_unique<lc::TKWAssistentDlg>(st.paS, st.tb, lc::AssistantDialogCalls{});
        a->CMOK1();
        a->CMR2();
        dialog = std::move(a);
    } else if (id == 202) {
        dialog = std::make_unique<lc::TKWDreiPktMessDlg>(st.paS, st.tb);
    } else if (id == 203) {
        dialog = std::make_unique<lc::TKWDreiPktMess1Dlg>(st.paS, st.tb);
    } else if (id == 204) {
        dialog = std::make_unique<lc::TKWDreiPktMess2Dlg>(st.paS, st.tb);
    } else if (id == 205) {
        dialog = std::make_unique<lc::TKWDreiPktMess3Dlg>(st.paS, st.tb);
    } else {
        std::fprintf(stderr, "no dialog %d\n", id);
        return 2;
    }
    dialog->move(20, 20);
    dialog->show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    const QRect r = dialog->frameGeometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
