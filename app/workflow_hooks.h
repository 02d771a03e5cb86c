// SPDX-License-Identifier: GPL-3.0-or-later
// What a guided measurement workflow asks of its front end: message boxes by
// text id, the modal dialogs on the dialog copy paS, runs started and
// continued from inside the workflow, the edit fields, the menu check marks
// of the measurement kind, the display timer and the repaint. An empty hook
// answers as a user who cancels.
#pragma once

#include <functional>
#include <utility>

#include "dsp/leak_position.h"
#include "view/three_point_message.h"

namespace lc {

enum class WorkflowButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class WorkflowIcon { Exclamation, Question };
// The button pressed, numbered as the platform's message boxes number them.
enum WorkflowAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };
// How a dialog ended; any other value: neither with OK nor with Cancel.
enum DialogOutcome : int { kDialogOk = 1, kDialogCancel = 2 };

struct WorkflowHooks {
    // A message box: caption and text by text id.
    std::function<int(int captionId, int textId, WorkflowButtons, WorkflowIcon)> message;
    // Runs dialog `dialogId` (its resource number) modally on st.paS.
    std::function<int(int dialogId)> dialog;
    // Start and Continue; each returns when the run is over, false when no
    // run was made or the window is closing (the workflow then gives up).
    std::function<bool()> startRun;
    std::function<bool()> continueRun;
    // The edit fields of the main window from parameterStruct, and back.
    std::function<void()> fillEditFields;
    std::function<void()> takeOverEditFields;
    // Check marks of the standard (159), sound-velocity (160) and
    // three-point (161) measurement.
    std::function<void(bool standard, bool soundVelocity, bool threePoint)> checkMeasurementKind;
    // The three-point result box; true for Yes.
    std::function<bool(const ThreePointMessage&)> threePointResult;
    // The save command (file dialog and write).
    std::function<void()> save;
    // The command flags (bshowstart, ...) or the menu access changed.
    std::function<void()> commandsChanged;
    std::function<void()> stopTimer;
    std::function<void()> startTimer;
    std::function<void()> repaint;
};

// Calls a hook when it is set.
template <typename F, typename... Args>
void callHook(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

// The common end of a workflow: the kind's check marks, the edit fields from
// parameterStruct, the display timer running again and a full repaint.
inline void endWorkflow(const WorkflowHooks& h, bool standard, bool soundVelocity, bool threePoint) {
    callHook(h.checkMeasurementKind, standard, soundVelocity, threePoint);
    callHook(h.fillEditFields);
    callHook(h.startTimer);
    callHook(h.repaint);
}

}  // namespace lc
