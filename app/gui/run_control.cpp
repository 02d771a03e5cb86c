// SPDX-License-Identifier: GPL-3.0-or-later
// Start, Continue and Stop in the main window. The engine's run of passes
// does the work; the window serves its events between the steps of a pass,
// draws what the run shows and keeps the menus in the run's command state.
#include <QCoreApplication>
#include <type_traits>

#include "records/text_ids.h"
#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "view/colors.h"
#include "view/gui/cursors.h"
#include "view/gui/level_bars.h"
#include "view/gui/pipe_diagram.h"
#include "view/gui/result_panel.h"
#include "view/gui/status_line.h"

namespace lc {

namespace {

constexpr int kTimerPeriodMs = 1000;

// Runs the window's part of a hook, then the observer's.
template <typename... Args>
std::function<void(Args...)> tapped(std::type_identity_t<std::function<void(Args...)>> own,
                                    const std::function<void(Args...)>* tap) {
    return [own = std::move(own), tap](Args... args) {
        own(args...);
        if (*tap) (*tap)(args...);
    };
}

}  // namespace

RunHooks TKWWindow::makeRunHooks() {
    const TachsenStruct& ta = st_.scrachsStruct;
    RunHooks h;
    h.pumpEvents = tapped<>([this] { pumpMessages(); }, &observer_.pumpEvents);
    h.showStatus = tapped<int>([this](int code) { showRunStatus(code); }, &observer_.showStatus);
    h.commandsChanged = tapped<>([this] { applyMenuAccess(); }, &observer_.commandsChanged);
    h.showProgress = tapped<>([this] { draw([&](gui::DeviceContext& dc) { pegelmess(dc, st_.PmessdauS); }); },
                              &observer_.showProgress);
    h.showLevels = tapped<>(
        [this] {
            const TParameterStruct& pa = st_.palaS;
            draw([&](gui::DeviceContext& dc) {
                pegel(dc, st_.PgelbS, pa.fleistgelbvor, st_.fgelbhoch, st_.fgelbtief);
                pegel(dc, st_.PgruenS, pa.fleistgruenvor, st_.fgruenhoch, st_.fgruentief);
            });
            keepRunBlock(pa);
        },
        &observer_.showLevels);
    h.runStarting = tapped<>(
        [this, &ta] {
            timer_.stop();
            runHeard1_.clear();
            runHeard2_.clear();
            runRate_ = st_.palaS.frechfreq;
            // A new run's passes belong to no file until it is saved.
            if (st_.parameterStruct.ucsteuer[steuer::kRunState] == steuer::kRunNew)
                emit measurementFileChanged(QString());
            draw([&](gui::DeviceContext& dc) { funksym(dc, st_, ta, st_.palaS); });
        },
        &observer_.runStarting);
    h.runEnded = tapped<>(
        [this] {
            Daten_in_Bildschirm(st_.parameterStruct);
            invalidate();
            reportSoundCardFailure(true);
            if (closeAfterRun_) {
                // The window was closed during the run: close now, through
                // Exit; a workflow that started the run gives up first.
                if (!workflowActive_) {
                    closeAfterRun_ = false;
                    QMetaObject::invokeMethod(
                        this, [this] { command(CM_ENDE); }, Qt::QueuedConnection);
                }
            } else {
                startDisplayTimer();
            }
        },
        &observer_.runEnded);
    h.afterBatch = tapped<>([this] { draw([&](gui::DeviceContext& dc) { drawNoiseCurves(dc); }); },
                            &observer_.afterBatch);
    auto evaluation = [this, &ta] {
        draw([&](gui::DeviceContext& dc) {
            darstellung(dc, ta, st_.palaS, st_.erlaS);
            ergebnisdarst(dc, st_, ta, st_.palaS, st_.erlaS);
            rohr(dc, st_, ta, st_.palaS, st_.erlaS);
        });
    };
    h.afterEvaluation = tapped<>(evaluation, &observer_.afterEvaluation);
    auto frame = [this, &ta] {
        draw([&](gui::DeviceContext& dc) {
            messrahmen(dc, st_, ta, st_.palaS);
            rohr(dc, st_, ta, st_.palaS, st_.erlaS);
        });
    };
    h.drawMeasurementFrame = tapped<>(frame, &observer_.drawMeasurementFrame);
    h.takeOverEditFields = tapped<>([this] { Bildschirm_in_Rohrdaten(); }, &observer_.takeOverEditFields);
    h.fillEditFields = tapped<const TParameterStruct&>([this](const TParameterStruct& pa) { Daten_in_Bildschirm(pa); },
                                                       &observer_.fillEditFields);
    h.curveChosen = tapped<int>(
        [this](int curve) {
            setCheck(CM_KORRELATION, curve == 0);
            setCheck(CM_TOPFUNKTION, curve != 0);
        },
        &observer_.curveChosen);
    h.placeAnalysisCursors = tapped<>([this] { cursorberechassi(st_); }, &observer_.placeAnalysisCursors);
    h.message = [this](const RunMessage& m) {
        const bool yes = askRunMessage(m);
        if (observer_.message) observer_.message(m);
        return yes;
    };
    h.analysis.showCombination = [this, evaluation] {
        evaluation();
        showRunStatus(kStatusFrequencyAnalysis);
    };
    h.analysis.redrawFrame = [this, &ta] { draw([&](gui::DeviceContext& dc) { messrahmen(dc, st_, ta, st_.palaS); }); };
    return h;
}

void TKWWindow::setBlockSource(BlockSource source) {
    if (run_ && run_->running()) return;
    run_ = std::make_unique<MeasurementRun>(st_, makeRunHooks(), std::move(source));
}

void TKWWindow::CMStart() {
    if (run_->running()) return;  // nothing re-enters the run from its own pump
    run_->start();
    applyMenuAccess();
}

void TKWWindow::CMFortsetzen() {
    // During a run only the end of a disturbance pause is served; the engine
    // itself refuses a second run.
    run_->continueRun();
    applyMenuAccess();
}

void TKWWindow::CMStop() {
    run_->requestStop();
    applyMenuAccess();
}

void TKWWindow::pumpMessages() {
    if (pumping_) return;  // an event served here never pumps again
    pumping_ = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pumping_ = false;
    if (menu_) menu_->refresh();
}

void TKWWindow::applyMenuAccess() {
    if (!menu_) return;
    switch (run_ ? run_->menuAccess() : MeasurementRun::MenuAccess::kAll) {
        case MeasurementRun::MenuAccess::kAll:
            menu_->enableAllPositions(true);
            // Stop is offered only by its flag.
            menu_->enable(CM_STOP, st_.bshowstop);
            if (st_.parameterStruct.ucsteuer[steuer::kRunState] == steuer::kRunFromFile)
                menu_->enable(CM_FORTSETZEN, false);
            break;
        case MeasurementRun::MenuAccess::kNone:
            menu_->enableAllPositions(false);
            // Stop and Continue follow their flags through their enablers.
            menu_->enablePosition(kMenuStop, true);
            menu_->enablePosition(kMenuFortsetzen, true);
            break;
        case MeasurementRun::MenuAccess::kAssistantAndHelp:
            menu_->enableAllPositions(false);
            menu_->enablePosition(kMenuAssistent, true);
            menu_->enablePosition(kMenuHilfe, true);
            break;
    }
    menu_->refresh();
}

void TKWWindow::showRunStatus(int code) {
    draw([&](gui::DeviceContext& dc) { kommentare(dc, st_, st_.scrachsStruct, st_.palaS, uint32_t(code), 0); });
}

bool TKWWindow::askRunMessage(const RunMessage& m) {
    gui::MessageRequest r;
    r.caption = m.caption;
    r.text = m.text;
    r.buttons = m.askYesNo ? gui::MsgButtons::YesNo : gui::MsgButtons::Ok;
    r.icon = gui::MsgIcon::Exclamation;
    return messages_.show(r) == gui::kIdYes;
}

void TKWWindow::startDisplayTimer() {
    if (!timer_.start(kTimerPeriodMs))
        messages_.show(texts(), text::kCaptionDeviceTest, text::kNoTimer, gui::MsgButtons::Ok,
                       gui::MsgIcon::Exclamation);
}

bool TKWWindow::closeRequestedDuringRun() {
    if (!run_->running()) {
        if (!workflowActive_) return true;
        // A workflow waits for an answer: it gives up, then the window closes.
        closeAfterRun_ = true;
        return false;
    }
    closeAfterRun_ = true;
    run_->requestAbort();
    applyMenuAccess();
    return false;
}

}  // namespace lc
