// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/three_point_workflow.h"

#include "records/steuer.h"
#include "records/text_ids.h"
#include "dialogs/three_point_dialogs.h"
#include "dsp/leak_position.h"
#include "view/three_point_message.h"

namespace lc {
namespace {

using namespace steuer;

// Walks the user through a three-point measurement in one blocking call: each question, dialog and
// run returns through a hook before the next step begins. Progress is kept as a phase and a step
// in parameterStruct, while the dialogs work on the copy paS, taken over only on OK. A run ends
// either in abandon(), which clears phase and step, or in finish(), which leaves the phase
// standing.
class ThreePointWorkflow {
public:
    ThreePointWorkflow(ProgramState& st, const WorkflowHooks& h) : st_(st), ps_(st.parameterStruct), h_(h) {}

    void run() {
        // Both ways out, abandon() and finish(), start the timer again, so a new early return must
        // go through one of them.
        callHook(h_.stopTimer);
        ps_.ucsteuer[kSoundVelocityMode] = 0;
        if (ps_.ucsteuer[kSectionCount] != 0 || ps_.ucsteuer[kKind] != kKindCross) {
            ask(text::kCaptionOperatingError, text::kThreePointPreconditions, WorkflowButtons::Ok);
            abandon();
            return;
        }
        // Has to be tested before the phase is overwritten below. With flaenge3pkt at {100, 140},
        // both entries and the stretch length become 140.
        if (ps_.ucsteuer[kThreePointPhase] > kThreePointFirst) {
            // A completed three-point measurement: its second length is the new first one.
            ps_.flaenge3pkt[0] = ps_.flaenge3pkt[1];
            ps_.flaenge[0][0][kKindCross] = ps_.flaenge3pkt[1];
        }
        ps_.ucsteuer[kThreePointPhase] = kThreePointFirst;
        ps_.ucsteuer[kThreePointStep] = kStepNotStarted;
        callHook(h_.fillEditFields);

        const int answer = ask(text::kCaptionThreePoint, text::kThreePointUseShownAsFirst,
                               WorkflowButtons::YesNoCancel);
        // A Yes skips the first run and takes the values as they stand. An answer that is neither
        // Yes nor No counts as Cancel.
        if (answer == kAnswerCancel || (answer != kAnswerYes && answer != kAnswerNo)) return abandon();
        if (answer == kAnswerNo && !firstMeasurement()) return abandon();
        if (!firstTaken()) return abandon();
        // kEnded passes this test and goes on to finish(), so the phase is not cleared.
        if (secondMeasurement() == Outcome::kAbandoned) return abandon();
        finish();
    }

private:
    int ask(int caption, int text, WorkflowButtons buttons) {
        return h_.message ? h_.message(caption, text, buttons, WorkflowIcon::Exclamation) : int(kAnswerCancel);
    }

    // One dialog on paS; OK takes paS over.
    int edit(int dialogId) {
        const int outcome = h_.dialog ? h_.dialog(dialogId) : int(kDialogCancel);
        // Replaces the whole structure, so a change made to ps_ after paS was filled would be
        // lost. Callers therefore copy ps_ to paS first.
        if (outcome == kDialogOk) ps_ = st_.paS;
        return outcome;
    }

    // A run and as many continuations as the user asks for.
    bool measure(int continueQuestion) {
        if (!h_.startRun || !h_.startRun()) return false;
        // Only Yes continues; a missing message hook answers Cancel and ends the loop. A
        // continuation that fails gives up the measurement, including the runs already made.
        while (ask(text::kCaptionThreePoint, continueQuestion, WorkflowButtons::YesNo) == kAnswerYes)
            if (!h_.continueRun || !h_.continueRun()) return false;
        return true;
    }

    bool firstMeasurement() {
        // One copy serves both dialogs, because after the first OK ps_ equals paS again.
        st_.paS = ps_;
        if (edit(kDialogThreePointVelocity) != kDialogOk) return false;
        if (edit(kDialogThreePointLength) != kDialogOk) return false;
        callHook(h_.fillEditFields);
        return measure(text::kThreePointContinueFirst);
    }

    bool firstTaken() {
        ps_.flaenge3pkt[0] = ps_.flaenge[0][0][kKindCross];
        ergebnisberech(ps_, st_.ergebnisStruct);
        callHook(h_.fillEditFields);
        ps_.ucsteuer[kThreePointStep] = kStepFirstTaken;
        return ask(text::kCaptionThreePoint, text::kThreePointMoveAChannel, WorkflowButtons::OkCancel) == kAnswerOk;
    }

    // Cancel in its dialogs abandons the workflow; a dialog that ends
    // otherwise ends it as it stands.
    enum class Outcome { kMeasured, kAbandoned, kEnded };
    Outcome secondMeasurement() {
        callHook(h_.checkMeasurementKind, false, false, true);
        st_.paS = ps_;
        for (int dialog : {kDialogThreePointChannel, kDialogThreePointNewLength}) {
            const int outcome = edit(dialog);
            if (outcome == kDialogCancel) return Outcome::kAbandoned;
            // The loop stops at the first dialog without OK, but what an earlier dialog confirmed
            // is already in ps_ and stays.
            if (outcome != kDialogOk) return Outcome::kEnded;
        }
        ps_.flaenge3pkt[0] = ps_.flaenge[0][0][kKindCross];
        ergebnisberech(ps_, st_.ergebnisStruct);
        callHook(h_.fillEditFields);
        if (!measure(text::kThreePointContinueSecond)) return Outcome::kAbandoned;
        message3pktmes(h_.threePointResult, st_, ps_, st_.ergebnisStruct);
        ps_.ucsteuer[kThreePointStep] = kStepSecondRunning;
        return Outcome::kMeasured;
    }

    // The phase stays, so that the screen keeps the three-point layout and result.
    void finish() {
        ps_.ucsteuer[kRunState] = kRunFromFile;
        callHook(h_.fillEditFields);
        callHook(h_.commandsChanged);
        callHook(h_.startTimer);
        callHook(h_.repaint);
    }

    void abandon() {
        // Cleared before endWorkflow, whose edit fields and repaint should already see the
        // standard state.
        ps_.ucsteuer[kThreePointStep] = kStepNotStarted;
        ps_.ucsteuer[kThreePointPhase] = kThreePointOff;
        endWorkflow(h_, true, false, false);
    }

    ProgramState& st_;
    // Refers to the program's own parameterStruct, so the hooks see each change at once.
    TParameterStruct& ps_;
    const WorkflowHooks& h_;
};

}  // namespace

void dreiPktMess(ProgramState& st, const WorkflowHooks& hooks) { ThreePointWorkflow(st, hooks).run(); }

void standardMessung(ProgramState& st, const WorkflowHooks& hooks) {
    TParameterStruct& ps = st.parameterStruct;
    const uint8_t phase = ps.ucsteuer[kThreePointPhase];
    // In the other phases the stretch length is left alone. The test must precede the reset of the
    // phase below.
    if (phase == kThreePointMovedYellow || phase == kThreePointMovedGreen) {
        ps.flaenge3pkt[0] = ps.flaenge3pkt[1];
        ps.flaenge[0][0][kKindCross] = ps.flaenge3pkt[1];
    }
    ps.ucsteuer[kThreePointStep] = kStepNotStarted;
    ps.ucsteuer[kThreePointPhase] = kThreePointOff;
    ps.ucsteuer[kSoundVelocityMode] = 0;
    callHook(hooks.fillEditFields);
    callHook(hooks.checkMeasurementKind, true, false, false);
    callHook(hooks.repaint);
}

}  // namespace lc
