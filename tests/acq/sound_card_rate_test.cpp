// SPDX-License-Identifier: GPL-3.0-or-later
// The capture rate chosen for a set-up rate, and the gain a card is given.
#include <gtest/gtest.h>

#include <set>

#include "acq/alsa_pcm.h"
#include "acq/gain_control.h"
#include "acq/sound_card.h"

namespace lc {
namespace {

// A fixedRate of 0 leaves the choice to the function; an expected 0 means that no offered rate
// will do.
struct RateCase {
    const char* what;
    double setupRate;
    unsigned fixedRate;
    std::set<unsigned> offered;
    unsigned expected;
};

TEST(SoundCardRate, PrefersAnIntegerMultipleOfTheSetUpsRate) {
    const std::set<unsigned> usb{44100, 48000};
    const std::set<unsigned> all(std::begin(kStandardCardRates), std::end(kStandardCardRates));
    // For 8000 Hz on the USB card, 44100 / 8000 = 5.5 is no integer but 48000 / 8000 = 6 is, so
    // the higher rate wins. 7000 Hz divides neither, so the lowest rate above it is taken.
    const RateCase cases[] = {
        {"the set-up's rate itself", 8000, 0, all, 8000},
        {"six times 8 kHz on a USB card", 8000, 0, usb, 48000},
        {"4410 Hz: ten times", 4410, 0, usb, 44100},
        {"no multiple: the lowest above", 7000, 0, usb, 44100},
        {"no multiple: 8 kHz above 7 kHz", 7000, 0, all, 8000},
        {"the rate asked for", 8000, 44100, usb, 44100},
        {"a rate asked that the card lacks", 8000, 32000, usb, 0},
        {"nothing offered", 8000, 0, {}, 0},
        {"only rates below: the highest", 100000, 0, usb, 48000},
    };
    for (const RateCase& c : cases)
        EXPECT_EQ(chooseCardRate(c.setupRate, c.fixedRate, [&](unsigned r) { return c.offered.count(r) > 0; }),
                  c.expected)
            << c.what;
}

TEST(SoundCardGain, TheSmallestAmplifierGainIsTheCardAsItIs) {
    EXPECT_DOUBLE_EQ(gainAboveSmallestDb(kGainMinimum), 0.0);
    // The gain is 20 * log10 of the ratio to kGainMinimum, so doubling adds 6.0206 dB.
    EXPECT_NEAR(gainAboveSmallestDb(2 * kGainMinimum), 6.0206, 1e-4);  // one amplifier step
    // 72.1 dB corresponds to a ratio of about 4000.
    EXPECT_NEAR(gainAboveSmallestDb(kGainMaximum), 72.1, 0.1);
}

}  // namespace
}  // namespace lc
