// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/measurement_io.h"

#include <cmath>

#include "acq/board_models.h"
#include "dsp/correlation.h"
#include "view/curve_zoom.h"
#include "view/cursor_columns.h"
#include "dsp/leak_position.h"
#include "records/curve_slots.h"
#include "files/measurement_file.h"

namespace lc {

void zoomOutLoadedCurves(ProgramState& st) {
    // The frequency curves go first, each with its window before its cursors, because cursorberech
    // works on the window grenzberech has just set.
    TParameterStruct& pa = st.parameterStruct;
    for (const CurveSlot& s : kFrequencyCurves) {
        grenzberech(0, 1, pa, st.*s.curve);
        cursorberech(0, st.*s.curve, (st.*s.data).data());
    }
    // The correlation curve passes 0 instead of 1 as second argument, and no cursor step follows
    // for it here.
    grenzberech(0, 0, pa, st.KkkfS);
}

int openMeasurement(ProgramState& st, const std::filesystem::path& path) {
    // Loading overwrites parameterStruct, so both bytes are read before it and put back once the
    // load has succeeded.
    const uint8_t language = st.parameterStruct.ucsteuer[steuer::kLanguage];
    const uint8_t board = st.parameterStruct.ucsteuer[steuer::kBoardModel];
    int result = ladspeichname(0, path);
    if (result == kMessOk) result = ladspeichmesserg(st, 0, path);
    if (result != kMessOk) return result;

    st.FileName = path.string();
    zoomOutLoadedCurves(st);
    TParameterStruct& pa = st.parameterStruct;
    st.freqmanuell = pa.frechfreq;
    // The factor follows the board the file was recorded with.
    const float clock = recordingBoardRate(pa.ucsteuer[steuer::kBoardModel]);
    // Whole clock steps per sample, kept within 1 to 255 to fit the byte: a ratio of 4.7 gives 4,
    // 0.5 gives 1 and 300 gives 255. A rate of zero gives 1 without dividing. This must come
    // before the board byte is put back below.
    const float factor = pa.frechfreq > 0.0f ? std::trunc(clock / pa.frechfreq) : 1.0f;
    pa.ucfreqzahl = static_cast<uint8_t>(std::fmin(std::fmax(factor, 1.0f), 255.0f));
    pa.ucsteuer[steuer::kRunState] = steuer::kRunFromFile;
    pa.ucsteuer[steuer::kSaveState] = steuer::kLoaded;
    pa.ucsteuer[steuer::kResultAtCursor] = 0;
    pa.ucsteuer[steuer::kLanguage] = language;
    st.palaS.ucsteuer[steuer::kLanguage] = language;
    pa.ucsteuer[steuer::kBoardModel] = board;
    // Comes last, so that the curves are computed from the settled parameters.
    recomputeMeasurement(st);
    return kMessOk;
}

int saveMeasurement(ProgramState& st, const std::filesystem::path& path) {
    TParameterStruct& pa = st.parameterStruct;
    const uint8_t saveState = pa.ucsteuer[steuer::kSaveState], palaSaveState = st.palaS.ucsteuer[steuer::kSaveState],
                  runState = pa.ucsteuer[steuer::kRunState];
    // The states are set before writing, so that the file itself carries them. After a successful
    // save the run state stays kRunFromFile, and MeasurementRun::continueRun then returns at once.
    pa.ucsteuer[steuer::kSaveState] = steuer::kSaved;
    st.palaS.ucsteuer[steuer::kSaveState] = steuer::kSaved;
    pa.ucsteuer[steuer::kRunState] = steuer::kRunFromFile;
    int result = ladspeichname(1, path);
    if (result == kMessOk) result = ladspeichmesserg(st, 1, path);
    if (result != kMessOk) {
        // A failed save leaves the measurement unsaved, so Exit still asks.
        pa.ucsteuer[steuer::kSaveState] = saveState;
        st.palaS.ucsteuer[steuer::kSaveState] = palaSaveState;
        pa.ucsteuer[steuer::kRunState] = runState;
        return result;
    }
    st.FileName = path.string();
    return kMessOk;
}

void evaluateBothCurves(ProgramState& st, TParameterStruct& pa, TErgebnisStruct& er) {
    const uint8_t showCorrelation = pa.ucsteuer[steuer::kShowCorrelation], showTop = pa.ucsteuer[steuer::kShowTop];
    // Both show bytes are forced on for the two calls and then put back, so the user's choice of
    // curves survives.
    pa.ucsteuer[steuer::kShowCorrelation] = 1;
    pa.ucsteuer[steuer::kShowTop] = 1;
    kkfberech(st, pa, er);
    ergebnisberech(pa, er);
    pa.ucsteuer[steuer::kShowCorrelation] = showCorrelation;
    pa.ucsteuer[steuer::kShowTop] = showTop;
}

void recomputeMeasurement(ProgramState& st) { evaluateBothCurves(st, st.parameterStruct, st.ergebnisStruct); }

void recomputeManualBand(ProgramState& st) {
    // A reference to the byte itself: writing it switches the mode that recomputeMeasurement works
    // in.
    uint8_t& automatic = st.parameterStruct.ucsteuer[steuer::kAutoFilter];
    if (automatic != 1) return;
    automatic = 0;
    recomputeMeasurement(st);
    automatic = 1;
    // The automatic band must be second, since the last computation decides which curves remain.
    recomputeMeasurement(st);
}

}  // namespace lc
