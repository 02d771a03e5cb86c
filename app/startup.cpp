// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include <algorithm>
#include <cstring>

#include "acq/gain_control.h"
#include "app/disturbance.h"
#include "app/measurement_io.h"
#include "acq/measurement_setup.h"
#include "dialogs/parameter_files.h"
#include "dialogs/velocity_tables.h"
#include "dsp/correlation.h"
#include "dsp/leak_position.h"
#include "dsp/spectra.h"
#include "files/measurement_file.h"
#include "platform/atomic_file.h"
#include "view/curve_layout.h"
#include "view/format.h"
#include "view/language_file.h"

namespace lc {
namespace {

constexpr int kHeadlessWidth = 1024, kHeadlessHeight = 768;

// Depends on `verzeichnis`, so setStartDefaults must have run before.
std::filesystem::path startFile(const ProgramState& st) {
    return std::filesystem::path(st.verzeichnis) / kStartMeasurementFile;
}

void setBuiltinPipeData(TParameterStruct& pa) {
    for (int i = 0; i < 3; ++i) {
        pa.irohrabschnitt[i] = 1;
        pa.fleckkuenst[i] = 10.0f;
    }
    pa.flaenge3pkt[0] = 150.0f;
    pa.flaenge3pkt[1] = 100.0f;
    pa.flaenge3pkt[2] = 50.0f;
    // The indices are section, layout with n + 1 sections, and kind. A length is 150 m, 75 m or 50
    // m for one, two or three sections. Cells of sections that a layout does not use are filled as
    // well, so no value is left undefined.
    for (int s = 0; s < 3; ++s)
        for (int n = 0; n < 3; ++n)
            for (int k = 0; k < 3; ++k) {
                // The sections of every layout add up to 150 m.
                pa.flaenge[s][n][k] = 150.0f / float(n + 1);
                pa.fvschall[s][n][k] = 1260.0f;
                pa.frohrdn[s][n][k] = 125.0f;
                pa.crohrmat[s][n][k] = 0;
            }
}

// Clears the whole option array first, so whatever is not set below is 0. That includes the
// language byte, which init therefore sets again at its end.
void setBuiltinOptions(TParameterStruct& pa) {
    std::memset(pa.ucsteuer, 0, sizeof pa.ucsteuer);
    pa.ucsteuer[steuer::kRunState] = steuer::kRunFromFile;
    pa.ucsteuer[steuer::kSuppression] = steuer::kSuppressionManual;
    pa.ucsteuer[steuer::kSaveState] = steuer::kSaved;
    pa.ucsteuer[steuer::kAutoFilter] = 0;
    pa.ucsteuer[steuer::kCorrelationScale] = steuer::kScaleEveryPass;
    pa.ucsteuer[steuer::kShowCorrelation] = 1;
    pa.ucsteuer[steuer::kShowCoherence] = 1;
    pa.ucsteuer[steuer::kRisingCorrelation] = 1;
}

// Cumulative arrays of the auto-correlation kinds first, then of the cross-correlation.
void computeAllKinds(TParameterStruct& pa) {
    // The kind is switched in the record itself because paralv gets nothing but the record; the
    // chosen kind is kept here meanwhile.
    const uint8_t kind = pa.ucsteuer[steuer::kKind];
    for (uint8_t k : {1, 2, 0}) {
        pa.ucsteuer[steuer::kKind] = k;
        paralv(pa);
    }
    // Runs paralv once more with the caller's kind, so that the record is left in the state of
    // that kind and not of kind 0, the last in the loop.
    pa.ucsteuer[steuer::kKind] = kind;
    paralv(pa);
}

}  // namespace

// Gives a run without a window a screen to lay curves out on. The 271 and 203 agree with the size
// in millimetres at 96 dpi: 1024 / 96 * 25.4 is about 270.9. The screen comes first, then the
// curves placed on it.
void prepareHeadlessState(ProgramState& st) {
    // A 1024 x 768 screen of 96 dpi; its text line is 16 pixels.
    screenLayout(st.scrachsStruct, kHeadlessWidth, kHeadlessHeight, 271, 203, 16, kHeadlessHeight - 60);
    layoutStartCurves(st);
}

void setStartDefaults(ProgramState& st, const std::filesystem::path& programFolder) {
    TParameterStruct& pa = st.parameterStruct;
    pa.ucsteuer[steuer::kLanguage] = 0;
    pa.ucverge1 = pa.ucverge2 = pa.ucvergr1 = pa.ucvergr2 = 4;
    pa.ucverstzahl1 = pa.ucverstzahl2 = 1;
    pa.ucmittelfreq = 3;
    // Called only after the gain fields above are filled, since it gets them through the record.
    verstfakt(pa);
    st.PgelbS.ucgrenz = 0;
    st.PgruenS.ucgrenz = 0;
    // startFile builds its path from this folder, so it must be set before the start measurement
    // is looked for.
    st.verzeichnis = programFolder.string();
    st.startverzeichnis = programFolder.string();
    setBuiltinVelocityTable(st);
}

// Replaces the start measurement when none can be read. The options come first, because
// computeAllKinds and the curve and result steps work on the same record; the test signal then
// provides the data for the curves.
void setBuiltinMeasurement(ProgramState& st) {
    TParameterStruct& pa = st.parameterStruct;
    setBuiltinOptions(pa);
    setBuiltinPipeData(pa);
    pa.ucseg = 1;
    // No block measured yet: the powers are those of a silent input.
    pa.fleistgelbvor = pa.fleistgruenvor = kSilentPower;
    // Power grows with the square of the gain: a gain of 10 makes it 100 times as large.
    pa.fleistgelbnach = kSilentPower * pa.fverstgelb * pa.fverstgelb;
    pa.fleistgruennach = kSilentPower * pa.fverstgruen * pa.fverstgruen;
    computeAllKinds(pa);
    abfreqopt(st, pa);
    // Indexed: the results record is packed, so no references into its rows.
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 4; ++v) st.ergebnisStruct.fvschallberech[k][v] = 999.0f;
    st.ergebnisStruct.fvschall3pkt = 999.0f;
    layoutStartCurves(st);
    resetCurveWindows(st, pa);
    loadCurveViewStates(st, pa);
    processTestSignal(st);
    // The records of the run are copied only after the test signal was evaluated, so they start
    // out equal to the shown measurement.
    st.palaS = pa;
    st.erlaS = st.ergebnisStruct;
    getdate(st.messdatum);
    zeit(st.zeitstart);
    // Stop equals start, so the measurement has no duration.
    st.zeitstop = st.zeitstart;
}

// Puts the same ramp into both channels, so there is no delay between them, and takes it through
// the transform and the correlation. It overwrites the samples, while the two options changed on
// the way are put back at the end.
void processTestSignal(ProgramState& st) {
    TParameterStruct& pa = st.parameterStruct;
    const uint32_t e = pa.uieinlese;
    std::fill(st.ikanal1.begin(), st.ikanal1.end(), 0);
    std::fill(st.ikanal2.begin(), st.ikanal2.end(), 0);
    for (uint32_t i = 0; i < e / 2 && i < st.ikanal1.size(); ++i) {
        // Converted to signed before subtracting, as unsigned values would wrap below zero. With
        // uieinlese = 4096 the ramp has 2048 values, from -1024 to 1023; the rest of the buffer
        // stays zero.
        st.ikanal1[i] = int32_t(i) - int32_t(e / 4);
        st.ikanal2[i] = st.ikanal1[i];
    }
    st.fmittelwert1 = st.fmittelwert2 = 0.0f;
    // Both are saved here because the steps below read the options from this record.
    const uint8_t suppression = pa.ucsteuer[steuer::kSuppression], top = pa.ucsteuer[steuer::kShowTop];
    pa.ucsteuer[steuer::kSuppression] = steuer::kSuppressionOff;
    datwan(st, pa);
    fftloop(st, pa);
    // Correlates and evaluates once without and once with the TOP function, so that both variants
    // are computed from the one transform.
    for (uint8_t withTop : {0, 1}) {
        pa.ucsteuer[steuer::kShowTop] = withTop;
        kkfberech(st, pa, st.ergebnisStruct);
        ergebnisberech(pa, st.ergebnisStruct);
    }
    pa.ucsteuer[steuer::kSuppression] = suppression;
    pa.ucsteuer[steuer::kShowTop] = top;
}

// Order matters here: defaults and folder first, then the start measurement, then the parameter
// sets and velocity tables, and the copies of the record last. A file that fails to load does not
// stop the start; the outcome goes into the report.
StartupReport init(ProgramState& st, const std::filesystem::path& programFolder) {
    StartupReport report;
    setStartDefaults(st, programFolder);
    // Saves killed before their rename leave temporaries; none is in use now
    // that no other start runs in this folder.
    removeStaleTemporaries(programFolder);
    st.parameterStruct.ucsteuer[steuer::kLanguage] = sprachestart(st.tb, programFolder);
    const std::filesystem::path start = startFile(st);
    // The first argument 0 reads and 1 writes. The data is read only when the name was accepted; a
    // failure of either step leads to the built-in measurement.
    if (ladspeichname(0, start) == kMessOk && ladspeichmesserg(st, 0, start) == kMessOk) {
        report.startMeasurementRead = true;
        st.parameterStruct.ucsteuer[steuer::kSaveState] = steuer::kSaved;
        recomputeMeasurement(st);
    } else {
        // The built-in measurement is also written out, so that the next start can read it.
        // startMeasurementWritten is set only in this branch.
        setBuiltinMeasurement(st);
        report.startMeasurementWritten = ladspeichname(1, start) == kMessOk &&
                                         ladspeichmesserg(st, 1, start) == kMessOk;
    }
    report.parameterSetResult = loadStartParameterSets(st, st);
    report.velocityTableResult = loadStartVelocityTables(st);
    // The start measurement and the parameter sets carry a language byte of
    // their own; the language file of this folder decides.
    st.parameterStruct.ucsteuer[steuer::kLanguage] = sprachestart(st.tb, programFolder);
    // Copied after the language byte is final, so that all three copies carry it.
    st.palaS = st.parameterStruct;
    st.paS = st.parameterStruct;
    st.paprnS = st.parameterStruct;
    return report;
}

// Names come back in the order of the list, and an empty result means all are there. With the
// error code an unreadable path counts as missing instead of throwing.
std::vector<std::string> missingStartFiles(const std::filesystem::path& programFolder) {
    std::vector<std::string> missing;
    for (const char* name : {kStartMeasurementFile, kStandardParameterFile, kIndividualParameterFile,
                             kStandardVelocityFile, kIndividualVelocityFile}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(programFolder / name, ec)) missing.push_back(name);
    }
    return missing;
}

// Makes the start measurement the current file, so `verzeichnis` must already be set.
void applyStartSetUp(ProgramState& st) {
    st.palaS = st.parameterStruct;
    st.paS = st.parameterStruct;
    parameter(st, st.parameterStruct);
    st.FileName = startFile(st).string();
}

// Stores the start measurement again with the set-up applied. False when the name is refused, in
// which case no data is written, or when writing fails.
bool finishStartup(ProgramState& st) {
    applyStartSetUp(st);
    const std::filesystem::path start = startFile(st);
    return ladspeichname(1, start) == kMessOk && ladspeichmesserg(st, 1, start) == kMessOk;
}

}  // namespace lc
