// SPDX-License-Identifier: GPL-3.0-or-later
// Cursors drawn over the curves: the time cursor with its delay, the two
// band cursors with their frequencies, the three numbered results of the
// frequency analysis, and the editing of the excluded-band table.
#pragma once

#include <cstdint>
#include <span>

#include "dsp/dsp_state.h"

namespace lc {
namespace gui {
class DeviceContext;
struct TextSource;
}  // namespace gui

// Columns of the three analysis results into fbewertkkfopt[24..26].
void cursorberechassi(DspState& st);

// Time cursor at column ixcur with its delay label (fdeltat in s).
void cursordarst(gui::DeviceContext& dc, const gui::TextSource& texts, PenHandle cpen, int ixcur, float fdeltat,
                 const TKurvenStruct& kS);
// Plain cursor line: the first limit of a new excluded band.
void cursordarstausblend(gui::DeviceContext& dc, PenHandle cpen, int ixcur, const TKurvenStruct& kS);
// The two band cursors with their frequencies in Hz.
void cursor2darst(gui::DeviceContext& dc, const gui::TextSource& texts, PenHandle cpen, int ixculi, float freqli,
                  int ixcure, float freqre, const TKurvenStruct& kS);
// The three numbered result cursors of the analysis (columns in fbewertkkfopt[24..26]).
void cursor3darst(gui::DeviceContext& dc, PenHandle cpen, const TKurvenStruct& kS,
                  const float (&fbewertkkfopt)[bewert::kCount]);
// Removes a cursor by redrawing the curve.
void cursorloesch(gui::DeviceContext& dc, int ixcur, const TKurvenStruct& kS, std::span<const int32_t> ifunction);

// Edits the excluded-band table with a right click at data index ifreqneu:
// 0 the first limit of a new band is stored, 1 a band was closed or deleted,
// 6 the table is full (or unreadable) and nothing changed.
int auseinblend(int32_t ifreqneu, TKurvenStruct& kS);

}  // namespace lc
