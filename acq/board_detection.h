// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the A/D board: cb.cfg located through the DAQ settings, the vendor
// library loaded, the model read from the "Board #0" entry, and a test scan.
#pragma once

#include <cstdint>

#include "records/program_files.h"
#include "records/records.h"
#include "acq/board_link.h"

namespace lc {

// Sets ucsteuer[steuer::kBoardStatus] (board status) and ucsteuer[steuer::kBoardModel] (model) of `pa`: finds
// the board, binds the five entry points and runs the test scan; status 3
// when the board works. With a sound card chosen in the DAQ settings
// (Input=soundcard) the card is opened instead (useSoundCard).
void pruefeinlesekarte(BoardLink& link, const ProgramFiles& files, TParameterStruct& pa);

// Locates cb.cfg, loads the library and identifies the model. On failure the
// status becomes 4 (no cb.cfg), 1 (library not loaded), 5 (no "Board #0") or
// 2 (no known model within 60 characters of it); on success it stays 0 and
// the model, fMaxSamp and fMaxClk are set.
void ad_karte_finden(BoardLink& link, const ProgramFiles& files, TParameterStruct& pa);

// Test scan of model icardnr (1..4) in the input range of `pa`; 0 when the
// board works, 1 otherwise.
// The PMD-1208FS is tried from its highest rate down in 1000 Hz steps and
// fMaxSamp becomes the first rate that works.
int32_t pruefpcmcia(BoardLink& link, const TParameterStruct& pa, int32_t icardnr);

// Start-up of a ready board (status 3 in `pa`): gain factors, amplifier on,
// both gains, squelch test, both gains again.
void boardStartUp(BoardLink& link, TParameterStruct& pa);

// End of the program: amplifier off, entry points dropped, library released.
void boardShutDown(BoardLink& link, const TParameterStruct& pa);

}  // namespace lc
