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

// Names: the prefix gives the type (c char, uc uint8_t, i int32_t, ui
// uint32_t, f float), the rest is German; docs/glossary.md explains the
// words. Channel 1 is the yellow ("gelb") sensor, channel 2 the green
// ("grün") one. N is the transform length uiberechpkte.

// The parameters of a measurement ("Parameter"): the pipe, the sampling,
// the gains, the options and the view state. Stored in .cor files and in the
// parameter sets cwparast.dat / cwparain.dat.
struct TParameterStruct {
    int32_t irohrabschnitt[3];  // "Rohrabschnitt": number of each pipe section, 1..3 (as shown)
    PipeArray flaenge;          // "Länge": length of section s, m (> 0)
    PipeArray fvschall;         // "v Schall": sound velocity in section s, m/s (typically 150..2000)
    PipeArray flaufzeit;        // "Laufzeit": travel time from channel 1 to the end of section s, s (cumulative)
    PipeArray flae;        // length from channel 1 to the end of section s, m (cumulative; flae[n][n][k] the stretch)
    PipeArray frohrdn;     // "Rohr DN": nominal diameter of section s, mm
    float fgeslaufzeit;    // "Gesamtlaufzeit": travel time over the whole stretch, s
    float fleckkuenst[3];  // "Leck künstlich": distance Lk of the artificial leak from channel 1, m
    float flaenge3pkt[3];  // stretch lengths of the three-point measurement, m: [0] before, [1] after the move
    PipeBytes crohrmat;    // "Rohrmaterial": material code of section s, 0..kMaterials-1 (cast iron first)
    uint8_t ucsteuer[steuer::kCount];  // "Steuer": the option bytes, named in records/steuer.h
    float fabtastfrequenz;             // "Abtastfrequenz": the board's sampling rate, Hz
    float frechfreq;                   // "Rechenfrequenz": the processed sampling rate, Hz (250..10000)
    float ffreqinc;                    // frequency step of a spectrum bin, Hz (frechfreq / N)
    float fzeitinc;                    // time step of a correlation sample, s (1 / frechfreq)
    uint8_t ucfreqzahl;                // decimation: every ucfreqzahl-th sample pair of the board is kept, >= 1
    uint8_t ucmittelfreq;              // kept for the file layout; set to 3, read by nothing
    uint8_t ucseg;                     // segments of the coherence display, >= 1
    uint8_t ucseglauf;                 // segment in work ("Segment Lauf"), 1..ucseg
    uint8_t ucsegopt;                  // segment the frequency analysis chose ("Segment optimal")
    uint8_t ucteiler;                  // "Teiler": kept for the file layout; unused
    uint32_t uiberechd2;               // N / 2: the last spectrum bin
    uint32_t uiberech3d4;              // 3 N / 4
    uint32_t uiberechd4;               // N / 4: zero delay in the correlation curve
    uint32_t uiberechd10;              // N / 10
    uint32_t uiberechpkte;             // "Berechnungspunkte": the transform length N, a power of two
    uint32_t uiberechseg;              // ucseg * N
    uint32_t uiberechsegd2;            // uiberechseg / 2: points of the correlation curve minus one
    uint32_t uiberechsegd4;            // uiberechseg / 4
    uint32_t uieinlese;                // "Einlese": samples per channel read per block
    uint8_t ucverge1;                  // "Verstärkung gelb": gain stage 1 of channel 1 (board code)
    uint8_t ucverge2;                  // gain stage 2 of channel 1
    uint8_t ucvergr1;                  // "Verstärkung grün": gain stage 1 of channel 2
    uint8_t ucvergr2;                  // gain stage 2 of channel 2
    uint8_t ucverstzahl1;              // manual gain step of channel 1 on a board of unknown model, 0..5
    uint8_t ucverstzahl2;              // the same for channel 2
    float fverstgelb;                  // total gain of channel 1 (stage 1 x 40.63 x stage 2), factor
    float fverstgruen;                 // total gain of channel 2, factor
    float fleistgelbvor;   // "Leistung gelb vor": input power of channel 1 before the amplifier, (A/D units)^2
    float fleistgelbnach;  // power of channel 1 after the amplifier, (A/D units)^2
    float fleistgruenvor;  // the same for channel 2
    float fleistgruennach;
    int32_t imittelungen;  // "Mittelungen": passes accumulated, >= 0
    int32_t imitwertlauf;  // passes the run is to reach ("Mittelwert Lauf"); 16 for a new run
    int32_t irange;        // A/D input range code of the board's blocks
    int32_t ioptions;      // kept for the file layout; unused
    // The view state of the correlation curves (indices into the curve, 0..uiberechsegd2):
    int32_t ianfangkkf;  // first shown index ("Anfang")
    int32_t iendekkf;    // last shown index ("Ende")
    int32_t icurskkf;    // cursor index
    int32_t icursgrkkf;  // cursor column ("Cursor grafisch"), derived by the window
    int32_t istauchkkf;  // indices per column ("stauchen": compress), >= 1
    int32_t izoomkkf;    // columns per index, 1..8
    // The view state of the spectrum curves (bins, 0..uiberechd2):
    int32_t ianfangspec;  // first shown bin
    int32_t iendespec;    // last shown bin
    int32_t icursspec;    // cursor bin
    int32_t icugrspec;    // cursor column, derived by the window
    int32_t iculispec;    // lower band limit ("Cursor links"), bin
    int32_t iculigrspec;  // its column
    int32_t icurespec;    // upper band limit ("Cursor rechts"), bin
    int32_t icuregrspec;  // its column
    int32_t istauchspec;  // bins per column, >= 1
    int32_t izoomspec;    // columns per bin, 1..8
    int32_t ifreq[20];    // excluded bands: [0] their count 0..9, then first and last bin of each
    int32_t idel;         // exclusion step in bins (N / 1000, at least 1)
    int32_t imaxadrkkf;   // index of the highest correlation peak
    float fmaxkkf;        // its height (at least 1e-5)
};

// The results of an evaluation ("Ergebnis"), indexed [kind k][variant v]:
// k 0 cross correlation, 1 and 2 the auto correlations; v 0 correlation with
// the manual band, 1 with the automatic band, 2 TOP manual, 3 TOP automatic.
// Suffix h: at the peak ("Höchstwert"), c: at the cursor.
struct TErgebnisStruct {
    ResultInts ikkfdelth;    // peak index in the correlation curve (zero delay at N/4)
    ResultFloats fkkfdelth;  // delay at the peak, s: arrival at channel 1 minus at channel 2
    ResultFloats ft1h;       // travel time from the leak to channel 1, s
    ResultFloats ft2h;       // travel time from the leak to channel 2, s
    ResultFloats fd1h;       // distance of the leak from channel 1, m
    ResultFloats fd2h;       // distance of the leak from channel 2, m
    ResultInts ikkfdeltc;    // the same at the cursor
    ResultFloats fkkfdeltc;
    ResultFloats ft1c;
    ResultFloats ft2c;
    ResultFloats fd1c;
    ResultFloats fd2c;
    ResultFloats fugr;            // lower band limit used ("untere Grenze"), Hz
    ResultFloats fogr;            // upper band limit used ("obere Grenze"), Hz
    ResultFloats fvschallberech;  // sound velocity measured on the artificial leak, m/s
    int32_t ikkfdelt3pkt[3];      // three-point measurement: peak index before, after, their difference
    float fkkfdelt3pkt[3];        // the delays, s
    float fvschall3pkt;           // the velocity it found, m/s (-1: none)
    float fd1v;                   // distances from channel 1 and 2 before ("vorher") the move, m
    float fd2v;
    float fd1n;  // and after ("nachher") it, m
    float fd2n;
};

// One curve on the screen or on paper ("Kurve"): its rectangle, drawing
// objects, scale and a copy of the view state (see records/curve_view_state.h).
// Coordinates are pixels of the window or the page.
struct TKurvenStruct {
    uint8_t uckorfreq;                   // 0 a time curve (correlation, noise), 1 a frequency curve
    uint8_t ucintfloat;                  // 0 the data are integers (noise samples), 1 floats
    uint8_t uclisy;                      // 1: a curve narrower than its plot is centred ("links symmetrisch")
    uint8_t ucvol;                       // 0 drawn as a line, else filled ("voll")
    uint8_t ucrahm;                      // 1: a frame ("Rahmen") is drawn around the curve
    uint8_t uclire;                      // bit 0: the band is marked ("links/rechts")
    PenHandle peku;                      // pen of the curve
    PenHandle peachs;                    // pen of the axes ("Achsen")
    PenHandle pecu;                      // pen of the cursor
    BrushHandle brhi;                    // background brush ("Hintergrund")
    int32_t ixl, ixr, iyt, iyb;          // the rectangle: left, right, top, bottom
    int32_t ixanf, ixend, ixnul, iynul;  // first and last usable column, the zero column and zero line (height)
    int32_t izoom, istauch;              // columns per index (1..8), indices per column (>= 1)
    int32_t iaad, iead;                  // first and last column of the band drawn
    int32_t ianfadr, iendadr;            // first and last data index shown
    int32_t icurs, icursgr;              // cursor: data index, column
    int32_t icursli, icursligr;          // lower band limit: bin, column
    int32_t icursre, icursregr;          // upper band limit: bin, column
    int32_t ifreq[20];                   // excluded bands as in TParameterStruct::ifreq
    int32_t idel;                        // exclusion step in bins
    float fmaxkurv;                      // the curve's maximum ("Maximum Kurve"), its data unit
    float fnormfak;                      // display scale ("Normierungsfaktor"): pixels per data unit
};

// The measurement protocol ("Messprotokoll"): zero-terminated texts of at most
// the size minus one bytes, stored with the measurement and printed.
struct TMessprotokollStruct {
    char cne1[81], cne2[81], cne3[81];                // contractor ("Auftragnehmer"), three lines
    char cge1[81], cge2[81], cge3[81];                // client ("Auftraggeber"), three lines
    char cmp1[41], cmp2[41];                          // place of channel 1 ("Messpunkt") and a note
    char cmp3[41], cmp4[41];                          // place of channel 2 and a note
    char cski[4];                                     // number of the sketch ("Skizze")
    char csta[27];                                    // site ("Standort")
    char cnam[27];                                    // name of the operator
    char cbem[1200];                                  // comment ("Bemerkung")
    char cre1[128], cre2[128], cre3[128], cre4[128];  // result lines ("Resultat") of the printout
    char cre5[128], cre6[128], cre7[128], cre8[128];
};

// A time of day ("Zeit"): seconds, minutes, hours and the seconds as a float.
struct tzeit {
    int32_t isec;  // 0..59
    int32_t imin;  // 0..59
    int32_t istd;  // "Stunde", 0..23
    float fsec;    // seconds since midnight, s
};

// A calendar day.
struct date {
    int32_t da_year;  // four digits
    uint8_t da_day;   // 1..31
    uint8_t da_mon;   // 1..12
};

#pragma pack(pop)

// Layout of the main screen or a printed page ("Achsen": axes); never stored.
struct TachsenStruct {
    int32_t ixpix = 0, iypix = 0;        // size in pixels (device dots on paper)
    int32_t ixbreite = 0, iylaenge = 0;  // size in mm ("Breite", "Länge")
    float fdpmx = 0, fdpmy = 0;          // dots per mm, across and down
    int32_t iraster = 0;                 // grid step of the layout ("Raster"), pixels
    int32_t itextheight = 0;             // height of a text line, pixels
    // Column and row positions of the parts of the screen or page (pixels):
    // ix1/ix2 the pipe diagram between the noise curves, iy1..iy4 the rows of
    // curves, pipe data and noise curves; see screenLayout in view/curve_layout.h.
    int32_t ix1 = 0, ix2 = 0, ix3 = 0, ix4 = 0, ix5 = 0, ix6 = 0, ix7 = 0, ix8 = 0, ix9 = 0, ix10 = 0;
    int32_t iy1 = 0, iy2 = 0, iy3 = 0, iy4 = 0, iy5 = 0, iy6 = 0, iy7 = 0, iy8 = 0, iy9 = 0, iy10 = 0;
};

// One level bar ("Pegel"); never stored.
struct TPegelStruct {
    uint8_t ucgrenz = 0;                         // 1: the limit ("Grenze") is marked on the bar
    BrushHandle brpe = 0;                        // brush of the level
    BrushHandle brhi = 0;                        // background brush
    BrushHandle brgr = 0;                        // brush over the limit
    int32_t ixl = 0, iyt = 0, ixr = 0, iyb = 0;  // the bar's rectangle, pixels
    float fnormfak = 0;                          // pixels per dB of the level
    float fnormadd = 0;                          // offset of the scale, pixels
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

    TKurvenStruct KgelbS{}, KgruenS{};  // noise curves of channel 1 and 2
    TKurvenStruct KkkfS{}, KtopS{};     // correlation and TOP function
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
