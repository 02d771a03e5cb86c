// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/settings_commands.h"

#include <cstring>

#include "records/text_ids.h"
#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "dialogs/gui/parameters_dialog.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/gui/velocity_table_dialog.h"
#include "dsp/correlation.h"
#include "dsp/leak_position.h"

namespace lc {

namespace {

using namespace steuer;

// Runs the dialog `id` on paS; true for OK.
bool runOnCopy(TKWWindow& w, int id) { return w.runDialog(id) == gui::kIdOk; }

// n counts the sections beyond the first: 0 is one section, 2 is three. Edits in the dialog reach
// the parameters only through paS and OK, but the results are calculated again after Cancel too.
void sections(TKWWindow& w, uint8_t n) {
    ProgramState& st = w.state();
    TParameterStruct& pa = st.parameterStruct;
    // Additional sections are refused while a three-point or sound-velocity measurement is set; n
    // = 0 passes in either mode.
    if (n > 0 && (pa.ucsteuer[kThreePointPhase] != kThreePointOff || pa.ucsteuer[kSoundVelocityMode] != 0)) {
        w.messages().show(w.texts(), text::kCaptionOperatingError, text::kSeveralSectionsStandardOnly,
                          gui::MsgButtons::Ok, gui::MsgIcon::Exclamation);
        w.invalidate();
        return;
    }
    // The edit fields are taken over before pa is copied, or the dialog would open on older pipe
    // data.
    w.Bildschirm_in_Rohrdaten();
    w.modally([&] {
        st.paS = pa;
        st.paS.ucsteuer[kSectionCount] = n;
        if (runOnCopy(w, TKWRohrdatenDlg::kResourceId)) pa = st.paS;
        // On OK pa is whatever the dialog left in paS, so the count is tested there and not only
        // in n.
        if (n > 0 && pa.ucsteuer[kSectionCount] > 0) {
            // More sections are a standard measurement.
            pa.ucsteuer[kSoundVelocityMode] = 0;
            pa.ucsteuer[kThreePointPhase] = kThreePointOff;
        }
        w.setCheckMarks(pa);
        // Also needed after Cancel, because the edit fields taken over above can have changed pa.
        ergebnisberech(pa, st.ergebnisStruct);
    });
}

}  // namespace

std::unique_ptr<QDialog> makeProtocolDialog(TKWWindow& w) {
    return std::make_unique<TKWMessprotokollDlg>(&w, w.state());
}
std::unique_ptr<QDialog> makeParameterDialog(TKWWindow& w) {
    return std::make_unique<TKWParameterDlg>(&w, w.state(), w.messages());
}
std::unique_ptr<QDialog> makePipeDataDialog(TKWWindow& w) {
    return std::make_unique<TKWRohrdatenDlg>(&w, w.state(), w.messages());
}
std::unique_ptr<QDialog> makeVelocityTableDialog(TKWWindow& w) {
    return std::make_unique<TKWTabelleDlg>(&w, w.state(), w.messages());
}

void CMMessprotokoll(TKWWindow& w) {
    w.modally([&] {
        ProgramState& st = w.state();
        st.paS = st.parameterStruct;
        runOnCopy(w, TKWMessprotokollDlg::kResourceId);
    });
}

void CMParameter(TKWWindow& w) {
    w.modally([&] {
        ProgramState& st = w.state();
        // Remembered so that only turning the filter on evaluates the last run again; 1 before and
        // 1 after leaves its curves alone.
        const uint8_t filtering = st.parameterStruct.ucsteuer[kAutoFilter];
        st.paS = st.parameterStruct;
        if (!runOnCopy(w, TKWParameterDlg::kResourceId)) return;
        // With manual sampling the rate comes from st.freqmanuell and replaces the one in the
        // copy; it must be set before the copy becomes the parameters.
        if (st.paS.ucsteuer[kManualSampling] == 1) st.paS.frechfreq = st.freqmanuell;
        st.parameterStruct = st.paS;
        if (st.paS.ucsteuer[kAutoFilter] == 1 && filtering != 1) {
            // The last run evaluated again with the band the analysis chooses.
            st.palaS.ucsteuer[kAutoFilter] = 1;
            kkfberech(st, st.palaS, st.erlaS);
            ergebnisberech(st.palaS, st.erlaS);
        }
    });
}

void CMRohr1Abschnitt(TKWWindow& w) { sections(w, 0); }
void CMRohr2Abschnitte(TKWWindow& w) { sections(w, 1); }
void CMRohr3Abschnitte(TKWWindow& w) { sections(w, 2); }

void CMTabelle(TKWWindow& w) {
    w.modally([&] {
        ProgramState& st = w.state();
        st.paS = st.parameterStruct;
        if (runOnCopy(w, TKWTabelleDlg::kResourceId)) st.parameterStruct = st.paS;
    });
}

}  // namespace lc
