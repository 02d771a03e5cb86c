#include "app/measurement_io.h"

#include <cmath>

#include "dsp/correlation.h"
#include "dsp/cursor_columns.h"
#include "dsp/leak_position.h"
#include "files/measurement_file.h"

namespace lc {
namespace {

// One zoom-out step on every curve recomputes its data window and clamps
// its cursors into it; a curve showing its whole range keeps it.
void zoomOutLoadedCurves(ProgramState& st) {
    TParameterStruct& pa = st.parameterStruct;
    struct Spectrum {
        TKurvenStruct& curve;
        const std::vector<float>& data;
    };
    for (Spectrum s : {Spectrum{st.KkohaeS, st.fkohaerenz}, Spectrum{st.KkreuzS, st.fspec12betrag},
                       Spectrum{st.Kspec1S, st.fspec1}, Spectrum{st.Kspec2S, st.fspec2}}) {
        grenzberech(0, 1, pa, s.curve);
        cursorberech(0, s.curve, s.data.data());
    }
    grenzberech(0, 0, pa, st.KkkfS);
}

}  // namespace

int openMeasurement(ProgramState& st, const std::filesystem::path& path) {
    const uint8_t language = st.parameterStruct.ucsteuer[45];
    const uint8_t board = st.parameterStruct.ucsteuer[48];
    int result = ladspeichname(0, path);
    if (result == kMessOk) result = ladspeichmesserg(st, 0, path);
    if (result != kMessOk) return result;

    st.FileName = path.string();
    zoomOutLoadedCurves(st);
    TParameterStruct& pa = st.parameterStruct;
    st.freqmanuell = pa.frechfreq;
    // The factor follows the board the file was recorded with.
    const float clock = pa.ucsteuer[48] == 4 ? 21000.0f : 25000.0f;
    const float factor = pa.frechfreq > 0.0f ? std::trunc(clock / pa.frechfreq) : 1.0f;
    pa.ucfreqzahl = static_cast<uint8_t>(std::fmin(std::fmax(factor, 1.0f), 255.0f));
    pa.ucsteuer[1] = 4;
    pa.ucsteuer[11] = 2;
    pa.ucsteuer[16] = 0;
    pa.ucsteuer[45] = language;
    st.palaS.ucsteuer[45] = language;
    pa.ucsteuer[48] = board;
    recomputeMeasurement(st);
    return kMessOk;
}

int saveMeasurement(ProgramState& st, const std::filesystem::path& path) {
    TParameterStruct& pa = st.parameterStruct;
    const uint8_t saveState = pa.ucsteuer[11], palaSaveState = st.palaS.ucsteuer[11], runState = pa.ucsteuer[1];
    pa.ucsteuer[11] = 1;
    st.palaS.ucsteuer[11] = 1;
    pa.ucsteuer[1] = 4;
    int result = ladspeichname(1, path);
    if (result == kMessOk) result = ladspeichmesserg(st, 1, path);
    if (result != kMessOk) {
        // A failed save leaves the measurement unsaved, so Exit still asks.
        pa.ucsteuer[11] = saveState;
        st.palaS.ucsteuer[11] = palaSaveState;
        pa.ucsteuer[1] = runState;
        return result;
    }
    st.FileName = path.string();
    return kMessOk;
}

void evaluateBothCurves(ProgramState& st, TParameterStruct& pa, TErgebnisStruct& er) {
    const uint8_t showCorrelation = pa.ucsteuer[31], showTop = pa.ucsteuer[32];
    pa.ucsteuer[31] = 1;
    pa.ucsteuer[32] = 1;
    kkfberech(st, pa, er);
    ergebnisberech(pa, er);
    pa.ucsteuer[31] = showCorrelation;
    pa.ucsteuer[32] = showTop;
}

void recomputeMeasurement(ProgramState& st) { evaluateBothCurves(st, st.parameterStruct, st.ergebnisStruct); }

}  // namespace lc
