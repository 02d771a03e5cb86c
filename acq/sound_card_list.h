// SPDX-License-Identifier: GPL-3.0-or-later
// The capture devices ALSA's device hints name: what `device sound-cards`
// lists and the window offers.
#pragma once

#include <string>
#include <vector>

namespace lc {

struct SoundCardEntry {
    std::string name;         // the PCM name to use, such as "hw:CARD=USB,DEV=0"
    std::string description;  // ALSA's description, lines joined
};

// Every PCM of the device hints that captures (input or both ways).
std::vector<SoundCardEntry> captureDevices();

}  // namespace lc
