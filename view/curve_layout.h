// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the curve records: screen geometry, zero lines, the shown
// windows and scales. Pure arithmetic, shared by the window, the printer and
// the headless engine.
#pragma once

#include <span>
#include <vector>

#include "records/curve_view_state.h"
#include "records/records.h"

namespace lc {

// Screen geometry of the main window from the screen resolution (in pixels
// and mm), the text line height and the client height.
void screenLayout(TachsenStruct& ta, int horizontalPixels, int verticalPixels, int widthMm, int heightMm,
                  int textHeight, int clientHeight);

// kustruct ("Kurvenstruktur"): zero lines and usable columns from the
// rectangle of `kS`. ucnux 0 puts the
// zero line at the bottom, else in the middle; ucnuy 0/1/2 puts the vertical
// axis left, in the middle, or nowhere.
void kustruct(uint8_t ucnux, uint8_t ucnuy, TKurvenStruct& kS);

// kuku ("Kurve → Kurve"): printer copy of a screen curve record for the page layout `ta`: the same
// record spanning 12 mm to 190 mm of the page.
void kuku(const TKurvenStruct& kS, TKurvenStruct& kS1, const TachsenStruct& ta);

// The start-up rectangles and styles of the correlation and frequency curves
// and of the two small noise curves, from scrachsStruct. Pens and brushes
// are the window's to assign.
void layoutStartCurves(ProgramRecords& st);

// The zoom of a noise curve so that it shows at most 0.1 s of signal over
// its usable width.
void fitNoiseCurveZoom(TKurvenStruct& kS, float frechfreq);

// Correlation and spectrum windows over the whole range, cursors in the
// middle and the band over every bin.
void resetCurveWindows(ProgramRecords& st, TParameterStruct& pa);

// The zoom of the spectrum curves that shows the whole spectrum over the
// coherence curve's columns, and the columns of the spectrum cursors.
void fitSpectrumWindow(const ProgramRecords& st, TParameterStruct& pa);

// The display scale of a correlation curve (top: the TOP function) from its
// peak fmaxkurv and its zero line iynul: the TOP function and a display
// that scales every pass draw the peak at the full height; a rising display
// starts at a tenth of it (and turns to the fixed scale) and halves the
// scale whenever a peak leaves the plot.
void scaleResultCurve(TParameterStruct& pa, TKurvenStruct& kS, bool top);

// The scale factor numerator / denominator of a curve, 0 for an empty or
// non-finite maximum.
float curveScale(float numerator, float denominator);

// Segment s (from 0) of a spectrum buffer of `length` values per segment,
// cut to what the buffer holds.
std::span<const float> spectrumSegment(const std::vector<float>& v, size_t length, int s);

}  // namespace lc
