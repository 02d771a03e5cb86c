// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one block of both channels, from the board or simulated, and the
// squelch test of the two radio links.
#pragma once

#include <cstdint>
#include <span>

#include "acq/measurement_state.h"

namespace lc {

// Reads uieinlese samples per channel into ik1 (yellow) and ik2 (green). With
// a ready board every ucfreqzahl-th sample pair of a background scan is kept
// and fmittelwert1/2 and fleistung1/2 are set; without one the block is
// simulated (the means and powers then stay as they were). Returns 0.0, or
// -1.0 when the scan failed (the block then holds the buffer's contents) or
// the arrays are shorter than a block (they are left untouched). With the
// sound card in the board's place the block is captured from it at the
// set-up's rate; when the card fails it returns -1.0 and soundCardFailed().
float einlesen(MeasurementState& st, TParameterStruct& pa, std::span<int32_t> ik1, std::span<int32_t> ik2);

// Sets the radio-link states ucsteuer[steuer::kRadioLink1] and [steuer::kRadioLink2] from the squelch inputs:
// 1 link not in order (level above the upper limit, or the scan failed),
// 0 below the lower limit, 2 between. Does nothing without a known board.
void squelch(BoardLink& link, TParameterStruct& pa);

// The means fmittelwert1/2 and variances fleistung1/2 of the first e samples
// of a block, from exact integer sums of the samples and their squares.
void blockStatistics(SampleBuffers& st, uint32_t e, std::span<const int32_t> ik1, std::span<const int32_t> ik2);

// True when einlesen reads from the board for this record.
bool boardReadsBlocks(const BoardLink& st, const TParameterStruct& pa);

// True when einlesen reads from the sound card for this record: board status
// ready, no board model, a card open.
bool soundCardReadsBlocks(const BoardLink& st, const TParameterStruct& pa);

// True when the sound card failed on the last block: a run ends there.
bool soundCardFailed(const BoardLink& st);

// What einlesen reads from now: the board, the sound card or the simulation
// (a steuer::MeasurementSource).
uint8_t liveSource(const BoardLink& link, const TParameterStruct& pa);

}  // namespace lc
