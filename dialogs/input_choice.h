// SPDX-License-Identifier: GPL-3.0-or-later
// What the input dialog edits: the A/D board or a sound card in its place,
// the card's ALSA name, and the capture devices offered for it.
#pragma once

#include <string>
#include <vector>

namespace lc {

struct InputChoice {
    bool soundCard = false;
    std::string cardName = "default";
    unsigned cardRate = 0;             // Hz the card captures at; 0: chosen for each set-up
    std::vector<std::string> offered;  // names from ALSA's device hints
};

// Control ids of the input dialog.
namespace input_ids {
enum Control : int {
    kBoardRadio = 101,
    kSoundCardRadio = 102,
    kCardNameBox = 103,
    kCardRateBox = 104,
};
}  // namespace input_ids

}  // namespace lc
