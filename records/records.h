// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement records. Several are stored byte for byte in measurement and
// parameter files, so every field offset below is part of those file formats.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/steuer.h"  // names of the option bytes ucsteuer[]

namespace lc {

// Drawing objects inside stored records are 4-byte handles that map to the
// program's pens and brushes through a table (see view/).
using PenHandle = uint32_t;
using BrushHandle = uint32_t;

// Pipe arrays are indexed [section s][section count - 1 n][correlation kind k].
using PipeArray = float[3][3][3];
using PipeBytes = uint8_t[3][3][3];
// Result arrays are indexed [correlation kind k][result variant v].
using ResultFloats = float[3][4];
using ResultInts = int32_t[3][4];

#pragma pack(push, 1)

struct TParameterStruct {
    int32_t irohrabschnitt[3];
    PipeArray flaenge;
    PipeArray fvschall;
    PipeArray flaufzeit;
    PipeArray flae;
    PipeArray frohrdn;
    float fgeslaufzeit;
    float fleckkuenst[3];
    float flaenge3pkt[3];
    PipeBytes crohrmat;
    uint8_t ucsteuer[steuer::kCount];
    float fabtastfrequenz;
    float frechfreq;
    float ffreqinc;
    float fzeitinc;
    uint8_t ucfreqzahl;
    uint8_t ucmittelfreq;
    uint8_t ucseg;
    uint8_t ucseglauf;
    uint8_t ucsegopt;
    uint8_t ucteiler;
    uint32_t uiberechd2;
    uint32_t uiberech3d4;
    uint32_t uiberechd4;
    uint32_t uiberechd10;
    uint32_t uiberechpkte;
    uint32_t uiberechseg;
    uint32_t uiberechsegd2;
    uint32_t uiberechsegd4;
    uint32_t uieinlese;
    uint8_t ucverge1;
    uint8_t ucverge2;
    uint8_t ucvergr1;
    uint8_t ucvergr2;
    uint8_t ucverstzahl1;
    uint8_t ucverstzahl2;
    float fverstgelb;
    float fverstgruen;
    float fleistgelbvor;
    float fleistgelbnach;
    float fleistgruenvor;
    float fleistgruennach;
    int32_t imittelungen;
    int32_t imitwertlauf;
    int32_t irange;
    int32_t ioptions;
    int32_t ianfangkkf;
    int32_t iendekkf;
    int32_t icurskkf;
    int32_t icursgrkkf;
    int32_t istauchkkf;
    int32_t izoomkkf;
    int32_t ianfangspec;
    int32_t iendespec;
    int32_t icursspec;
    int32_t icugrspec;
    int32_t iculispec;
    int32_t iculigrspec;
    int32_t icurespec;
    int32_t icuregrspec;
    int32_t istauchspec;
    int32_t izoomspec;
    int32_t ifreq[20];
    int32_t idel;
    int32_t imaxadrkkf;
    float fmaxkkf;
};

struct TErgebnisStruct {
    ResultInts ikkfdelth;
    ResultFloats fkkfdelth;
    ResultFloats ft1h;
    ResultFloats ft2h;
    ResultFloats fd1h;
    ResultFloats fd2h;
    ResultInts ikkfdeltc;
    ResultFloats fkkfdeltc;
    ResultFloats ft1c;
    ResultFloats ft2c;
    ResultFloats fd1c;
    ResultFloats fd2c;
    ResultFloats fugr;
    ResultFloats fogr;
    ResultFloats fvschallberech;
    int32_t ikkfdelt3pkt[3];
    float fkkfdelt3pkt[3];
    float fvschall3pkt;
    float fd1v;
    float fd2v;
    float fd1n;
    float fd2n;
};

struct TKurvenStruct {
    uint8_t uckorfreq;
    uint8_t ucintfloat;
    uint8_t uclisy;
    uint8_t ucvol;
    uint8_t ucrahm;
    uint8_t uclire;
    PenHandle peku;
    PenHandle peachs;
    PenHandle pecu;
    BrushHandle brhi;
    int32_t ixl, ixr, iyt, iyb;
    int32_t ixanf, ixend, ixnul, iynul;
    int32_t izoom, istauch;
    int32_t iaad, iead, ianfadr, iendadr;
    int32_t icurs, icursgr, icursli, icursligr, icursre, icursregr;
    int32_t ifreq[20];
    int32_t idel;
    float fmaxkurv;
    float fnormfak;
};

struct TMessprotokollStruct {
    char cne1[81], cne2[81], cne3[81];
    char cge1[81], cge2[81], cge3[81];
    char cmp1[41], cmp2[41];
    char cmp3[41], cmp4[41];
    char cski[4];
    char csta[27];
    char cnam[27];
    char cbem[1200];
    char cre1[128], cre2[128], cre3[128], cre4[128];
    char cre5[128], cre6[128], cre7[128], cre8[128];
};

struct tzeit {
    int32_t isec;
    int32_t imin;
    int32_t istd;
    float fsec;
};

struct date {
    int32_t da_year;
    uint8_t da_day;
    uint8_t da_mon;
};

#pragma pack(pop)

// Layout of the main screen or a printed page; never stored.
struct TachsenStruct {
    int32_t ixpix = 0, iypix = 0;
    int32_t ixbreite = 0, iylaenge = 0;
    float fdpmx = 0, fdpmy = 0;
    int32_t iraster = 0;
    int32_t itextheight = 0;
    int32_t ix1 = 0, ix2 = 0, ix3 = 0, ix4 = 0, ix5 = 0, ix6 = 0, ix7 = 0, ix8 = 0, ix9 = 0, ix10 = 0;
    int32_t iy1 = 0, iy2 = 0, iy3 = 0, iy4 = 0, iy5 = 0, iy6 = 0, iy7 = 0, iy8 = 0, iy9 = 0, iy10 = 0;
};

// One level bar; never stored.
struct TPegelStruct {
    uint8_t ucgrenz = 0;
    BrushHandle brpe = 0;
    BrushHandle brhi = 0;
    BrushHandle brgr = 0;
    int32_t ixl = 0, iyt = 0, ixr = 0, iyb = 0;
    float fnormfak = 0;
    float fnormadd = 0;
};

// Element offsets of the index helpers used by files and tests.
constexpr std::size_t pipeIndex(int s, int n, int k) { return (std::size_t(s) * 3 + n) * 3 + k; }
constexpr std::size_t resultIndex(int k, int v) { return std::size_t(k) * 4 + v; }

// The records the program holds: what the screen shows, the working copies of
// a run, the dialogs and the printer, the curve view states and the times of
// the measurement. Part of the program state; never stored as a whole.
struct ProgramRecords {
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
};

}  // namespace lc
