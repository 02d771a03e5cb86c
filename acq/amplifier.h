// SPDX-License-Identifier: GPL-3.0-or-later
// The amplifier behind the board's digital outputs: power on and off, and the
// two gain settings of each channel shifted in serially.
#pragma once

#include <cstdint>

#include "records/records.h"
#include "acq/board_link.h"

namespace lc {

// verst ("Verstärkung"): writes the gain settings ucver0/ucver1 of channel
// uckan (1 yellow, else green) to the amplifier:
// select the channel, clock in a 0 and then the word ucver1*256 + ucver0 from
// its most significant bit, deselect. With the sound card in the board's
// place the gain ucver0 * ucver1 * 40.6324 goes to the card instead. Does
// nothing without either.
void verst(BoardLink& link, const TParameterStruct& pa, uint8_t uckan, uint8_t ucver0, uint8_t ucver1);

// Switch the amplifier on and off; only with a ready board in `pa`.
void ein(BoardLink& link, const TParameterStruct& pa);
void aus(BoardLink& link, const TParameterStruct& pa);

}  // namespace lc
