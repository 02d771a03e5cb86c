// SPDX-License-Identifier: GPL-3.0-or-later
// The guided workflows in the main window: the sound-velocity measurement,
// the three-point measurement, the standard measurement, the frequency
// analysis command and the assistant. The engine leads each workflow; the
// window answers with its message boxes and dialogs, its runs and menus.
#include <QDialog>

#include "app/assistant_commands.h"
#include "app/frequency_analysis_command.h"
#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "app/gui/workflow_commands.h"
#include "app/sound_velocity_workflow.h"
#include "app/three_point_workflow.h"
#include "dialogs/assistant.h"
#include "dialogs/gui/assistant_dialog.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/gui/sound_velocity_dialog.h"
#include "dialogs/gui/three_point_dialogs.h"
#include "dialogs/sound_velocity_dialog.h"
#include "dialogs/three_point_dialogs.h"
#include "view/gui/cursors.h"
#include "view/gui/pipe_diagram.h"
#include "view/gui/result_panel.h"
#include "view/gui/status_line.h"
#include "view/status_codes.h"

namespace lc {
namespace {

gui::MsgButtons buttonsOf(WorkflowButtons b) {
    switch (b) {
        case WorkflowButtons::Ok: return gui::MsgButtons::Ok;
        case WorkflowButtons::OkCancel: return gui::MsgButtons::OkCancel;
        case WorkflowButtons::YesNo: return gui::MsgButtons::YesNo;
        case WorkflowButtons::YesNoCancel: break;
    }
    return gui::MsgButtons::YesNoCancel;
}

gui::MsgIcon iconOf(WorkflowIcon i) {
    return i == WorkflowIcon::Question ? gui::MsgIcon::Question : gui::MsgIcon::Exclamation;
}

}  // namespace

WorkflowHooks TKWWindow::makeWorkflowHooks() {
    WorkflowHooks h;
    // Once the window is to close, every question and dialog is cancelled so
    // that the workflow gives up at once.
    h.message = [this](int caption, int text, WorkflowButtons b, WorkflowIcon icon) {
        if (closeAfterRun_) return int(kAnswerCancel);
        return messages_.show(texts(), caption, text, buttonsOf(b), iconOf(icon));
    };
    h.dialog = [this](int dialogId) { return closeAfterRun_ ? int(kDialogCancel) : runDialog(dialogId); };
    // The run restarts the display timer at its end; the workflow goes on without it.
    h.startRun = [this] {
        CMStart();
        timer_.stop();
        return !run_->startRefused() && !closeAfterRun_;
    };
    h.continueRun = [this] {
        CMFortsetzen();
        timer_.stop();
        return !closeAfterRun_;
    };
    h.fillEditFields = [this] { Daten_in_Bildschirm(st_.parameterStruct); };
    h.takeOverEditFields = [this] { Bildschirm_in_Rohrdaten(); };
    h.checkMeasurementKind = [this](bool standard, bool soundVelocity, bool threePoint) {
        setCheck(CM_STANDARD, standard);
        setCheck(CM_VSCHALLMESS, soundVelocity);
        setCheck(CM_DREIPKTMESS, threePoint);
    };
    h.threePointResult = [this](const ThreePointMessage& m) { return !closeAfterRun_ && askThreePointResult(m); };
    h.save = [this] { saveOnYes(); };
    h.commandsChanged = [this] { applyMenuAccess(); };
    h.stopTimer = [this] { timer_.stop(); };
    h.startTimer = [this] { startDisplayTimer(); };
    h.repaint = [this] { invalidate(); };
    return h;
}

void TKWWindow::runWorkflow(const std::function<void(const WorkflowHooks&)>& workflow) {
    if (workflowActive_ || run_->running()) return;
    workflowActive_ = true;
    workflow(makeWorkflowHooks());
    workflowActive_ = false;
    if (closeAfterRun_) {
        // Closed during the workflow: the records are consistent again; close through Exit.
        closeAfterRun_ = false;
        QMetaObject::invokeMethod(
            this, [this] { command(CM_ENDE); }, Qt::QueuedConnection);
    }
    applyMenuAccess();
}

void TKWWindow::CMVSchallMess() {
    runWorkflow([this](const WorkflowHooks& h) { vSchallMess(st_, h); });
}

void TKWWindow::CMDreiPktMess() {
    runWorkflow([this](const WorkflowHooks& h) { dreiPktMess(st_, h); });
}

void TKWWindow::CMStandard() {
    runWorkflow([this](const WorkflowHooks& h) { standardMessung(st_, h); });
}

void TKWWindow::CMAssiStart() {
    runWorkflow([this](const WorkflowHooks& h) { assiStart(st_, h); });
}

void TKWWindow::CMAssiEnd() {
    runWorkflow([this](const WorkflowHooks& h) { assiEnd(st_, h); });
}

void TKWWindow::CMFrequenzanalyse() {
    if (workflowActive_ || run_->running()) return;
    timer_.stop();
    // Nothing is offered while the analysis runs.
    const bool start = st_.bshowstart, fort = st_.bshowfort, stop = st_.bshowstop;
    st_.bshowstart = st_.bshowfort = st_.bshowstop = false;
    if (menu_) {
        menu_->enableAllPositions(false);
        menu_->refresh();
    }
    const TachsenStruct& ta = st_.scrachsStruct;
    FrequencyAnalysisHooks hooks;
    hooks.showCombination = [this, &ta] {
        draw([&](gui::DeviceContext& dc) {
            darstellung(dc, ta, st_.palaS, st_.erlaS);
            ergebnisdarst(dc, st_, ta, st_.palaS, st_.erlaS);
            rohr(dc, st_, ta, st_.palaS, st_.erlaS);
            kommentare(dc, st_, ta, st_.palaS, uint32_t(kStatusFrequencyAnalysis), 0);
        });
    };
    hooks.redrawFrame = [this, &ta] { draw([&](gui::DeviceContext& dc) { messrahmen(dc, st_, ta, st_.palaS); }); };
    hooks.redrawFrame();

    const int curve = frequenzanalyse(st_, hooks);
    setCheck(CM_KORRELATION, curve == 0);
    setCheck(CM_TOPFUNKTION, curve != 0);
    cursorberechassi(st_);
    Daten_in_Bildschirm(st_.parameterStruct);

    st_.bshowstart = start;
    st_.bshowfort = fort;
    st_.bshowstop = stop;
    // The status line says which band and curve were chosen until the mouse moves.
    st_.uwx = uint32_t(kStatusAnalysisBand);
    st_.uwy = 0;
    applyMenuAccess();
    startDisplayTimer();
    invalidate();
}

std::unique_ptr<QDialog> makeThreePointChannelDialog(TKWWindow& w) {
    return std::make_unique<TKWDreiPktMessDlg>(w.state().paS, w.state().tb, &w);
}
std::unique_ptr<QDialog> makeThreePointNewLengthDialog(TKWWindow& w) {
    return std::make_unique<TKWDreiPktMess1Dlg>(w.state().paS, w.state().tb, &w);
}
std::unique_ptr<QDialog> makeThreePointVelocityDialog(TKWWindow& w) {
    return std::make_unique<TKWDreiPktMess2Dlg>(w.state().paS, w.state().tb, &w);
}
std::unique_ptr<QDialog> makeThreePointLengthDialog(TKWWindow& w) {
    return std::make_unique<TKWDreiPktMess3Dlg>(w.state().paS, w.state().tb, &w);
}
std::unique_ptr<QDialog> makeSoundVelocityDialog(TKWWindow& w) {
    return std::make_unique<TKWVSchallMessDlg>(w.state().paS, w.state().tb, &w);
}
// The assistant opens the protocol and the pipe data on the same copy paS.
std::unique_ptr<QDialog> makeAssistantDialog(TKWWindow& w) {
    AssistantDialogCalls calls;
    calls.protocol = [&w] { return w.runDialog(TKWMessprotokollDlg::kResourceId); };
    calls.pipeData = [&w] { return w.runDialog(TKWRohrdatenDlg::kResourceId); };
    return std::make_unique<TKWAssistentDlg>(w.state().paS, w.state().tb, std::move(calls), &w);
}

}  // namespace lc
