// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of a printed page in the printer's device units: the page record
// from the printer's geometry, the heights of the printer fonts, the printer
// copies of the curves with their compression, which curves go on which page
// of a job, and the measures of the protocol page. Pure arithmetic, so the
// numbers of a page can be checked without a printer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "records/records.h"
#include "dsp/dsp_state.h"

namespace lc {

// The printable area as the printer reports it: in device units and in mm.
struct PrinterGeometry {
    int32_t horzres = 0, vertres = 0;    // width, height in device units
    int32_t horzsize = 0, vertsize = 0;  // width, height in mm
};

// Fills the page record: sizes, units per mm, grid unit, the curve columns
// X(12)..X(190) and the height iy1 that the curve strips share.
void printerPageLayout(TachsenStruct& ta, const PrinterGeometry& g, int32_t textHeight);

// X(m) and Y(m): m millimetres in device units, truncated.
inline int32_t pageX(const TachsenStruct& ta, float mm) { return int32_t(mm * ta.fdpmx); }
inline int32_t pageY(const TachsenStruct& ta, float mm) { return int32_t(mm * ta.fdpmy); }

// Cell heights of the printer fonts: 7 mm, 4.2 mm (normal and bold), 3 mm.
struct PrinterFontHeights {
    int32_t fnt10 = 0, fnt5 = 0, fnt3 = 0;
};
PrinterFontHeights printerFontHeights(const TachsenStruct& ta);

// How many data points fall on one column (istauch) or how many columns one
// point spreads over (izoom) for `points` data points over `columns` columns.
struct CurveCompression {
    int32_t istauch = 1, izoom = 1;
};
CurveCompression curveCompression(double points, int32_t columns);

// The six printed curves in page order.
enum PrintCurve : int {
    kPrintCorrelation,
    kPrintTop,
    kPrintCoherence,
    kPrintCrossSpectrum,
    kPrintSpectrum1,
    kPrintSpectrum2,
    kPrintCurveCount
};

// The printer records of the six curves in page order.
std::array<TKurvenStruct*, kPrintCurveCount> printerCurves(ProgramRecords& st);

// The printer copies of the curves a job prints (the shown ones, and those
// the protocol or "everything" needs), laid out on the page record, with
// their compression written into paprnS; the "everything" job shows each
// curve over its whole data range. paprnS must already hold the copy of
// parameterStruct with the print kind.
void preparePrinterCurves(DspState& st);

// The curves of one curve page and whether another curve page follows.
struct CurvePage {
    std::array<bool, kPrintCurveCount> curves{};
    int32_t shown = 0;  // the n of the strip height: curves the job prints in all
    bool more = false;
};
CurvePage curvesOfPage(const TParameterStruct& pa, int32_t page);

// Height of one curve strip when the job prints `shown` curves.
int32_t stripHeight(int32_t shown, const TachsenStruct& ta);

// Pages of a job of print kind `job` on the measurement `pa`.
int32_t printPageCount(uint8_t job, const TParameterStruct& pa);

// Lines of the comment rectangle on the protocol page: one per started 60
// characters, plus one.
int32_t commentLines(const TMessprotokollStruct& mp);

// The box of the logo at the top right of the protocol page (h: the 4.2 mm
// font height), and where a bitmap of width x height pixels goes in it.
struct PageRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
PageRect logoBox(const TachsenStruct& ta, int32_t h);
std::optional<PageRect> logoPlacement(const PageRect& box, int32_t width, int32_t height);

// The set-up of a print job without its fonts: the job marked in
// parameterStruct, the page record, paprnS as a copy of parameterStruct and
// the printer curves.
void printSetUp(DspState& st, const PrinterGeometry& g, int32_t textHeight);
// The end of a job: its mark in parameterStruct.
void printEnd(ProgramRecords& st);

// The print command's part before the job: the print kind into ucsteuer
// and, for the protocol, the correlation results computed when the
// correlation is not shown.
void preparePrintCommand(DspState& st, uint8_t job);

}  // namespace lc
