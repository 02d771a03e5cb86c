// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card in the A/D board's place: chosen at the start-up check or
// by the command line, and dropped again when it fails for good.
#pragma once

#include <string>

#include "acq/board_link.h"
#include "records/records.h"
#include "acq/sound_card_failure.h"

namespace lc {

// Opens the capture PCM `name` (capturing at `fixedRate` Hz, 0: chosen for
// each set-up) as the board: board status 3 and model 0 in `pa` when it
// captures two channels. Otherwise status 0 (blocks are simulated) and
// link.soundCardFailure says why. Returns true when the card is ready.
bool useSoundCard(BoardLink& link, TParameterStruct& pa, const std::string& name, unsigned fixedRate);

// The failure of the last block, taken off the card. A lasting one (the card
// gone, stopped or refusing) releases the card and sets board status 0 in
// both records (parameterStruct and palaS), so that the program goes on as
// without a board.
SoundCardFailure takeSoundCardFailure(BoardLink& link, TParameterStruct& shown, TParameterStruct& run);

// The card's name while one is in the board's place, else empty.
std::string soundCardName(const BoardLink& link);

}  // namespace lc
