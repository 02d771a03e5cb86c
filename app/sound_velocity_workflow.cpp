// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sound_velocity_workflow.h"

#include "records/steuer.h"
#include "records/text_ids.h"
#include "dialogs/sound_velocity_dialog.h"

namespace lc {
namespace {

using namespace steuer;

// A new measurement: set-up, artificial leak, V1 below the real velocity,
// the meaning of Lk, then L1, V1 and Lk entered and a run started.
constexpr int kNewMeasurementTexts[] = {text::kSoundVelocitySetUpAsStandard, text::kSoundVelocityNeedsKnownLeak,
                                        text::kSoundVelocityV1BelowReal, text::kSoundVelocityWhereLkIs,
                                        text::kSoundVelocityEnterL1V1Lk};

// Runs one pass of the sound-velocity dialogue. run() stops the display timer, and every path then
// ends in modeOn or modeOff, whose endWorkflow call starts it again, so a new path must end in one
// of them too.
class SoundVelocityDialogue {
public:
    SoundVelocityDialogue(ProgramState& st, const WorkflowHooks& h) : st_(st), ps_(st.parameterStruct), h_(h) {}

    void run() {
        callHook(h_.stopTimer);
        // The section byte counts from 0, so 0 is a stretch of one section.
        if (ps_.ucsteuer[kSectionCount] != 0) {
            ask(text::kCaptionOperatingError, text::kSoundVelocityOneSectionOnly, WorkflowButtons::Ok);
            return modeOff();
        }
        // No skips the explanation and switches the mode on at once; the default branch takes
        // Cancel and also the answer of an empty message hook.
        switch (ask(text::kCaptionSoundVelocity, text::kSoundVelocityOfferExplanation, WorkflowButtons::YesNoCancel)) {
            case kAnswerNo: return modeOn();
            case kAnswerYes: return guided() ? modeOn() : modeOff();
            default: return modeOff();
        }
    }

private:
    int ask(int caption, int text, WorkflowButtons buttons) {
        return h_.message ? h_.message(caption, text, buttons, WorkflowIcon::Exclamation) : int(kAnswerCancel);
    }

    bool guided() {
        // The dialog works on paS, which therefore has to be filled from the current parameters
        // first. Without OK these stay as they were, but the questions go on all the same.
        st_.paS = ps_;
        if (h_.dialog && h_.dialog(kDialogSoundVelocity) == kDialogOk) ps_ = st_.paS;
        switch (ask(text::kCaptionSoundVelocity, text::kSoundVelocityShownUsable, WorkflowButtons::YesNoCancel)) {
            case kAnswerYes:
                ask(text::kCaptionSoundVelocity, text::kSoundVelocityWhereLkIs, WorkflowButtons::Ok);
                return ask(text::kCaptionSoundVelocity, text::kSoundVelocityEnterLkAndClick,
                           WorkflowButtons::OkCancel) == kAnswerOk;
            case kAnswerNo:
                // These boxes have only an OK button, so their answers are ignored and the mode is
                // switched on after the last one.
                for (int text : kNewMeasurementTexts) ask(text::kCaptionSoundVelocity, text, WorkflowButtons::Ok);
                return true;
            default: return false;
        }
    }

    void modeOn() {
        // The two special measurements exclude each other: this ends a three-point measurement, as
        // dreiPktMess clears the sound-velocity mode.
        ps_.ucsteuer[kThreePointPhase] = kThreePointOff;
        ps_.ucsteuer[kSoundVelocityMode] = 1;
        endWorkflow(h_, false, true, false);
    }

    void modeOff() {
        ps_.ucsteuer[kSoundVelocityMode] = 0;
        endWorkflow(h_, true, false, false);
    }

    ProgramState& st_;
    // Refers into st_, so writes change the program state directly and not a copy.
    TParameterStruct& ps_;
    const WorkflowHooks& h_;
};

}  // namespace

void vSchallMess(ProgramState& st, const WorkflowHooks& hooks) { SoundVelocityDialogue(st, hooks).run(); }

}  // namespace lc
