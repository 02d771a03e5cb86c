// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/assistant_commands.h"

#include "records/steuer.h"
#include "records/text_ids.h"
#include "dialogs/assistant.h"
#include "dsp/leak_position.h"

namespace lc {
namespace {

using namespace steuer;

}  // namespace

// Moves the program into and out of the assistant, with the bshow flags deciding which of the two
// commands is offered: each returns at once unless its own flag is set, and clears it when it goes
// through. Start lets the dialog work on the copy paS, which replaces the live parameters on OK
// alone; End resets the live parameters and palaS together.
void assiStart(ProgramState& st, const WorkflowHooks& hooks) {
    if (!st.bshowassistart) return;
    TParameterStruct& ps = st.parameterStruct;
    callHook(hooks.stopTimer);
    callHook(hooks.takeOverEditFields);
    // Copied after the edit field hook, so that whatever it changed is in the dialog's copy and OK
    // does not overwrite it with older values.
    st.paS = ps;
    if (hooks.dialog && hooks.dialog(kDialogAssistant) == kDialogOk) {
        ps = st.paS;
        ps.ucsteuer[kAssistant] = kAssistantMeasure;
        ergebnisberech(ps, st.ergebnisStruct);
        ps.ucsteuer[kShowCoherence] = 1;
        ps.ucsteuer[kShowCrossSpectrum] = 0;
        ps.ucsteuer[kShowSpectrum1] = 0;
        ps.ucsteuer[kShowSpectrum2] = 0;
        st.bshowassistart = false;
        st.bshowassiend = true;
        callHook(hooks.fillEditFields);  // the section-count check marks follow
    } else {
        ps.ucsteuer[kAssistant] = kAssistantOff;
    }
    callHook(hooks.commandsChanged);
    callHook(hooks.startTimer);
    callHook(hooks.repaint);
}

void assiEnd(ProgramState& st, const WorkflowHooks& hooks) {
    if (!st.bshowassiend) return;
    for (TParameterStruct* pa : {&st.parameterStruct, &st.palaS}) {
        pa->ucsteuer[kAssistant] = kAssistantOff;
        pa->ucsteuer[kRunState] = kRunFromFile;
    }
    const uint8_t saved = st.parameterStruct.ucsteuer[kSaveState];
    // Without a message hook nothing is asked and nothing is saved.
    if ((saved == kUnsaved || saved == kEditedUnsaved) && hooks.message &&
        hooks.message(text::kCaptionAttention, text::kNotSaved, WorkflowButtons::YesNo, WorkflowIcon::Question) ==
            kAnswerYes)
        callHook(hooks.save);
    st.bshowstart = st.bshowassistart = true;
    st.bshowstop = st.bshowfort = st.bshowassiend = false;
    callHook(hooks.fillEditFields);
    callHook(hooks.commandsChanged);
    callHook(hooks.repaint);
}

}  // namespace lc
