// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/sound_card_link.h"

#include "acq/board_models.h"
#include "acq/sound_card.h"

namespace lc {

// Puts a sound card in the A/D board's place and takes it out after a lasting failure, keeping
// link and status bytes in step. The board's own link is given up before the card is opened, so a
// failed opening leaves neither.
bool useSoundCard(BoardLink& link, TParameterStruct& pa, const std::string& name, unsigned fixedRate) {
    link.cb = {};
    link.hLibPCMDAS.reset();
    link.soundCardFailure = {};
    pa.ucsteuer[steuer::kBoardModel] = 0;
    link.soundCard = SoundCard::open(name, fixedRate, link.soundCardFailure);
    pa.ucsteuer[steuer::kBoardStatus] = link.soundCard ? kBoardReady : kBoardTestFailed;
    return link.soundCard != nullptr;
}

// An overrun is handed over once and the card stays. The failure is copied before the card is
// released, because it is stored in the card.
SoundCardFailure takeSoundCardFailure(BoardLink& link, TParameterStruct& shown, TParameterStruct& run) {
    if (!link.soundCard) return {};
    SoundCardFailure failure = link.soundCard->failure();
    link.soundCard->clearFailure();
    if (failure.lasting()) {
        link.soundCard.reset();
        link.soundCardFailure = failure;
        shown.ucsteuer[steuer::kBoardStatus] = kBoardTestFailed;
        run.ucsteuer[steuer::kBoardStatus] = kBoardTestFailed;
    }
    return failure;
}

std::string soundCardName(const BoardLink& link) { return link.soundCard ? link.soundCard->name() : std::string(); }

}  // namespace lc
