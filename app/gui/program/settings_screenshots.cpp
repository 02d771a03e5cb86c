// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-settings-shots: pictures the settings dialogs as they open on a
// fresh program folder (parameters, pipe data with two sections, velocity
// table, protocol), one PNG each, for the documentation.
// Usage: leakcorr-settings-shots <output folder>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/startup.h"
#include "dialogs/gui/parameters_dialog.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/pipe_velocity_form.h"
#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/gui/velocity_table_dialog.h"

namespace {

// Shows the dialog without running it modally, so no user is needed to close it. A failed write is
// reported and returned, and the caller carries on with the next picture.
bool save(QDialog& d, const QString& file) {
    d.show();
    d.adjustSize();
    // The pending events have to be handled between resizing and grabbing, so that the layout has
    // settled at its final size in the picture.
    QApplication::processEvents();
    const bool ok = d.grab().save(file, "PNG");
    if (!ok) std::fprintf(stderr, "cannot write %s\n", file.toLocal8Bit().constData());
    d.hide();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Removed with its contents when main returns, so each start begins with an empty folder and
    // leaves nothing behind but the pictures.
    QTemporaryDir folder;
    auto st = std::make_unique<lc::ProgramState>();
    lc::prepareHeadlessState(*st);
    lc::init(*st, folder.path().toStdString());
    lc::TParameterStruct& pa = st->paS;
    // pa refers to paS, not to parameterStruct. The sample values set below therefore change only
    // this working copy.
    pa = st->parameterStruct;
    lc::gui::MessageBoxes messages(nullptr);
    // Answers every message with Ok at once; a real message box would wait for a click and stop
    // the program.
    messages.setPresenter([](const lc::gui::MessageRequest&) { return int(lc::gui::kIdOk); });

    bool ok = true;
    {
        // Each dialog lives in its own block and is gone before the state is changed for the next
        // one.
        lc::TKWParameterDlg d(nullptr, *st, messages);
        ok &= save(d, out + "/dialog_parameters.png");
    }
    {
        // Two sections: steel towards channel 1, cast iron towards channel 2.
        pa.ucsteuer[lc::steuer::kSectionCount] = 1;
        const int k = pa.ucsteuer[lc::steuer::kKind];
        // The middle index 1 below is the set for two sections and must match the section count
        // set above. Section 0 gets 60, 1260 and material 1, section 1 gets 90, 1280 and material
        // 0.
        const float lengths[2] = {60.0f, 90.0f}, velocities[2] = {1260.0f, 1280.0f};
        for (int s = 0; s < 2; ++s) {
            pa.flaenge[s][1][k] = lengths[s];
            pa.fvschall[s][1][k] = velocities[s];
            pa.frohrdn[s][1][k] = 100.0f;
            pa.crohrmat[s][1][k] = uint8_t(1 - s);
        }
        // The calculator with the steel main of section 1 typed in.
        std::array<lc::PipeVelocityFields, 3> pipes;
        // Only the first pipe is filled, the other two stay empty. The fields are saved before the
        // dialog is built, so that they are there when it opens.
        pipes[0] = {"steel", "114.3", "3.6", "10"};
        lc::savePipeVelocityFields(pipes);
        lc::TKWRohrdatenDlg d(nullptr, *st, messages);
        ok &= save(d, out + "/dialog_pipe_data.png");
    }
    {
        lc::TKWTabelleDlg d(nullptr, *st, messages);
        ok &= save(d, out + "/dialog_velocity_table.png");
    }
    {
        std::strcpy(st->MessprotokollStruct.cne1, "Leitungsortung Nord GmbH");
        std::strcpy(st->MessprotokollStruct.cge1, "Stadtwerke");
        std::strcpy(st->MessprotokollStruct.csta, "Hauptstraße 12");
        std::strcpy(st->MessprotokollStruct.cmp1, "Hydrant H 14");
        std::strcpy(st->MessprotokollStruct.cmp3, "Schieber S 3");
        std::strcpy(st->MessprotokollStruct.cnam, "Meier");
        pa.ucsteuer[lc::steuer::kSaveState] = lc::steuer::kLoaded;
        // The name is only entered in the state, together with the loaded mark; no measurement
        // file is created or read for it.
        st->FileName =
            (std::filesystem::path(folder.path().toStdString()) / "Vantor" / "HA_14-07-2005_10-11-12.cor").string();
        std::strcpy(st->MessprotokollStruct.cbem, "Leckgeräusch deutlich zwischen beiden Punkten.");
        lc::TKWMessprotokollDlg d(nullptr, *st);
        ok &= save(d, out + "/dialog_protocol.png");
    }
    // One failed picture is enough for exit code 1, although all four have been tried by then.
    return ok ? 0 : 1;
}
