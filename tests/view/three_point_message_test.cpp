// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/three_point_message.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/program_state.h"
#include "tests/dsp/dsp_fixture.h"

namespace lc {
namespace {

using test::val;

// Leads one set of parameters and results through the outcomes of a three-point measurement and
// checks the message text and what the answer does to the stored velocity. message3pkttext builds
// the message; message3pktmes passes it to a callback and may store the velocity depending on the
// reply. The steps build on each other: the 1000 expected near the end was stored by the earlier
// Yes.
TEST(ThreePointMessage, OffersTheVelocityOnlyForACase) {
    auto st = std::make_unique<ProgramState>();
    TParameterStruct pa{};
    pa.fvschall[0][0][0] = 1260.0f;
    TErgebnisStruct er{};
    pa.ucsteuer[steuer::kThreePointPhase] = 3;
    pa.ucsteuer[steuer::kThreePointOutcome] = 2;
    er.fvschall3pkt = 1000.0f;
    er.fd1n = 40.0f;
    er.fd2n = 60.5f;

    const ThreePointMessage m = message3pkttext(*st, pa, er);
    EXPECT_EQ(m.captionId, 3203);
    EXPECT_TRUE(m.askYesNo);
    // The channel number is one less than the phase: phase 3 gives channel 2 here, and phase 2
    // gives channel 1 further down.
    EXPECT_EQ(m.body.rfind("Umgesetzter Kanal:    2\n\nDie berechnete Schallgeschwindigkeit vb beträgt:\n\n", 0), 0u)
        << m.body;
    EXPECT_NE(m.body.find("          1000 "), std::string::npos) << m.body;
    // Distances are printed without needless decimals: 40.0 as "40", 60.5 as "60.5".
    EXPECT_NE(m.body.find("Kanal 1:   40  m         Kanal 2:   60.5  m  \n\n"), std::string::npos) << m.body;
    EXPECT_NE(m.body.find("verwendet werden ?"), std::string::npos);

    int shown = 0;
    // The comma expression counts the call and then returns the answer, here No.
    message3pktmes([&](const ThreePointMessage&) { return ++shown, false; }, *st, pa, er);
    EXPECT_EQ(val(pa.fvschall[0][0][0]), 1260.0f);  // No keeps the velocity
    message3pktmes([&](const ThreePointMessage&) { return ++shown, true; }, *st, pa, er);
    // Yes copies fvschall3pkt over the old 1260.
    EXPECT_EQ(val(pa.fvschall[0][0][0]), 1000.0f);
    EXPECT_EQ(shown, 2);

    pa.ucsteuer[steuer::kThreePointOutcome] = 5;
    pa.ucsteuer[steuer::kThreePointPhase] = 2;
    er.fvschall3pkt = 5000.0f;
    const ThreePointMessage refused = message3pkttext(*st, pa, er);
    EXPECT_FALSE(refused.askYesNo);
    EXPECT_EQ(refused.body.rfind("Umgesetzter Kanal:    1\n\nDie berechnete Schallgeschwindigkeit\nliegt", 0), 0u);
    // The callback answers Yes, but this message asks no question, so the 5000 is not taken over.
    message3pktmes([](const ThreePointMessage&) { return true; }, *st, pa, er);
    EXPECT_EQ(val(pa.fvschall[0][0][0]), 1000.0f);

    // A loaded language file speaks through its entries.
    st->tb.setEntry(216, "Moved channel:");
    st->tb.setEntry(215, "Out of range.");
    pa.ucsteuer[steuer::kLanguage] = 1;
    // Outcome 5 and phase 2 are still set, so this is the refusal from above, now built from
    // entries 216 and 215.
    EXPECT_EQ(message3pkttext(*st, pa, er).body, "Moved channel:  1\n\nOut of range.");

    pa.ucsteuer[steuer::kThreePointPhase] = 1;  // first measurement: nothing to say yet
    message3pktmes([&](const ThreePointMessage&) { return ++shown, true; }, *st, pa, er);
    // The count stays at 2, which shows that the callback was not called in phase 1.
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace lc
