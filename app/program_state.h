// The one program-state object: every record, buffer and scalar that carries
// measurement state between the run loop, the timer, the mouse handlers and the
// dialogs. The program has one instance; a test makes its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "acq/cb_api.h"
#include "acq/simulation_random.h"
#include "app/records.h"
#include "dsp/fft.h"
#include "platform/dynamic_library.h"
#include "view/texts.h"

namespace lc {

struct ProgramState {
    // --- Records -----------------------------------------------------------
    TParameterStruct parameterStruct{};  // what the screen shows and Save writes
    TParameterStruct palaS{};            // working copy of a run
    TParameterStruct paS{};              // edit copy of the dialogs
    TParameterStruct paprnS{};           // copy used for printing
    TErgebnisStruct ergebnisStruct{};    // current results
    TErgebnisStruct erlaS{};             // results of the run in progress

    TKurvenStruct KgelbS{}, KgruenS{};                   // noise curves of channel 1 and 2
    TKurvenStruct KkkfS{}, KtopS{};                      // correlation and TOP function
    TKurvenStruct KkohaeS{}, KkreuzS{}, Kspec1S{}, Kspec2S{};
    TKurvenStruct KpkkfS{}, KptopS{}, KpkohaeS{}, KpkreuzS{}, Kpspec1S{}, Kpspec2S{};  // printer
    TKurvenStruct KsichS{};  // the correlation curve as the last opened file showed it

    TachsenStruct scrachsStruct{};  // layout of the main window
    TachsenStruct prnachsStruct{};  // layout of a printed page
    TPegelStruct PgelbS{}, PgruenS{}, PmessdauS{};
    TMessprotokollStruct MessprotokollStruct{};

    date messdatum{}, speichdatum{};
    tzeit zeitstart{}, zeitstop{}, zeitspeich{};

    // --- Sample and spectrum buffers (sized only by the measurement set-up) -
    std::vector<int32_t> ikanal1, ikanal2, ikanal3, ikanal4;  // max(E, W)
    std::vector<int32_t> ikurve;
    std::vector<int32_t> ikor, ikortop, ispec1, ispec2;
    std::vector<int32_t> ispec12real, ispec12imag, ispec12betrag, ikohaerenz;
    std::vector<float> freal1, freal2;                           // N + 1
    std::vector<float> fspec1, fspec2;                           // (N/2 + 1) * S
    std::vector<float> fspec12real, fspec12imag, fspec12betrag;  // (N/2 + 1) * S
    std::vector<float> fkohaerenz;                               // (N/2 + 1) * S
    std::vector<float> fkor, fkortop;                            // (N/2 + 1) * S
    std::vector<uint16_t> ADValues;                              // A/D transfer block
    FftPlan fftplan;  // bit reversal and twiddles of the transform length in use

    // --- A/D board ----------------------------------------------------------
    DynamicLibrary hLibPCMDAS;    // the vendor library, while loaded
    CbEntryPoints cb;             // pcbAInScan, pcbGetStatus, ... bound by name
    SimulationRandom simRandom;   // random source of the simulated blocks

    // --- Scalars ------------------------------------------------------------
    bool bshowstart = true, bshowstop = false, bshowfort = false;
    bool bshowassistart = true, bshowassiend = false;
    int32_t ilauf = 0;
    int32_t ilaufleck = 0;
    int32_t istoerfort = 0;
    int32_t istoer1 = 0, istoer2 = 0;
    float fmittelwert1 = 0, fmittelwert2 = 0;
    float fleistung1 = 0, fleistung2 = 0;
    float fgelbhoch = 0, fgelbtief = 0, fgruenhoch = 0, fgruentief = 0;
    float fmitkor = 0.98f;
    float freqmanuell = 0;
    float fMaxSamp = 0, fMaxClk = 0;
    int16_t icurstatus = 0;
    int32_t lcurcount = 0, lcurindex = 0;
    uint32_t uwx = 0, uwy = 0;
    float fbewertkkf[bewert::kCount]{}, fbewertkkfopt[bewert::kCount]{};
    float fmawe[201]{};
    int32_t iadrmawe[201]{};
    float fmittmax = 0, fsigmamax = 0;
    float fergebnis[30][3][2][2]{};

    std::string FileName;          // measurement file in memory; empty for a new run
    std::string verzeichnis;       // program folder: all program files live there
    std::string startverzeichnis;  // the working directory at start-up, unchanged
    std::string SprachName;        // language file in use
    LanguageTexts tb;              // texts of the loaded language file

    std::string namvschall[10];    // column and material names of the velocity table
    int32_t ivmat[9][21]{};        // built-in sound-velocity table
    int32_t ivmatind[9][21]{};     // current sound-velocity table
    int32_t idn[19]{};             // nominal diameters
    uint32_t colors[3][16]{};      // colour table
    std::string cadobe;            // PDF viewer command
};

// Texts shown by the Info command.
inline constexpr const char* version = "  11.21";
inline constexpr const char* datum = "  14.07.2005";

}  // namespace lc
