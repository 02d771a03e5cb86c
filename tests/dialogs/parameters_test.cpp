// The parameter dialog's choices, its manual frequency and the two sets.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "app/program_state.h"
#include "dialogs/parameter_files.h"
#include "dialogs/parameters.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

using namespace steuer;

// Works the parameter dialog's logic without a window. The choice table ties a button to an option
// byte: choose writes the byte and isChosen reads it back. The manual frequency passes from typed
// text into the program state and back to text, and loading or saving a set moves the option bytes
// and that frequency between the record and a file. The tests change the record and state
// directly, so each step starts from what the one before it left there.
const ParameterChoice& choice(int control) {
    for (const ParameterChoice& c : parameterChoices())
        if (c.control == control) return c;
    throw std::out_of_range("no such button");
}

TEST(ParameterChoices, EachGroupMarksExactlyOneButton) {
    TParameterStruct pa{};
    // Codes 0 and 2 both mark the automatic button, and only 1 marks the manual one.
    for (uint8_t gain : {0, 1, 2}) {
        pa.ucsteuer[kGainMode] = gain;
        // The override of the gain buttons counts as automatic gain.
        EXPECT_EQ(isChosen(choice(parameter_ids::kGainAutomatic), pa), gain != 1);
        EXPECT_EQ(isChosen(choice(parameter_ids::kGainManual), pa), gain == 1);
    }
    EXPECT_TRUE(choose(pa, parameter_ids::kAutoCorrelation2));
    EXPECT_EQ(int(pa.ucsteuer[kKind]), kKindAuto2);
    EXPECT_TRUE(choose(pa, parameter_ids::kSuppressionOff));
    EXPECT_EQ(int(pa.ucsteuer[kSuppression]), kSuppressionOff);
    EXPECT_TRUE(choose(pa, parameter_ids::kCorrelationRising));
    EXPECT_EQ(int(pa.ucsteuer[kRisingCorrelation]), 1);
    // The save button is no choice, so choose refuses it.
    EXPECT_FALSE(choose(pa, parameter_ids::kSaveIndividualSet));
    std::map<int, int> marked;
    // Adding 0 still creates the entry, so a group with no marked button shows up as a count of 0
    // instead of being absent. The gain byte is still 2 from the loop above.
    for (const ParameterChoice& c : parameterChoices()) marked[c.byte] += isChosen(c, pa);
    EXPECT_EQ(marked.size(), 9u);
    for (auto [byte, count] : marked) EXPECT_EQ(count, 1) << byte;
}

TEST(ParameterChoices, ManualFrequencyLimitedAndAStoredOneOutsideReplaced) {
    auto st = std::make_unique<ProgramState>();
    TParameterStruct& pa = st->paS;
    pa.frechfreq = 8000.0f;
    pa.ucsteuer[kManualSampling] = 1;
    // The limits are 250 and 10000. Text that is no number ends at the lower one, and a value
    // within the limits keeps its fraction.
    const std::pair<const char*, float> typed[] = {
        {"100", 250.0f}, {"20000", 10000.0f}, {"4321.7", 4321.7f}, {"abc", 250.0f}, {"1234567", 10000.0f}};
    for (auto [text, expected] : typed) {
        takeManualFrequency(*st, pa, text);
        EXPECT_FLOAT_EQ(st->freqmanuell, expected) << text;
    }
    // Automatic sampling takes nothing over.
    pa.ucsteuer[kManualSampling] = 0;
    // 300 would be within the limits, but the 10000 from the last typed text has to stay.
    takeManualFrequency(*st, pa, "300");
    EXPECT_FLOAT_EQ(st->freqmanuell, 10000.0f);

    st->freqmanuell = 4321.7f;
    EXPECT_EQ(manualFrequencyText(*st, pa), "4322");
    st->freqmanuell = 20.0f;
    // 20 lies below 250, so the text falls back to frechfreq, 8000. The call also writes that
    // value into the state, so asking for the text can change it.
    EXPECT_EQ(manualFrequencyText(*st, pa), "8000");
    EXPECT_FLOAT_EQ(st->freqmanuell, 8000.0f);
}

TEST(ParameterSets, LoadingChangesOnlyTheTenBytesAndMarksTheSetAskedFor) {
    test::TempDir dir;
    auto st = std::make_unique<ProgramState>();
    st->verzeichnis = dir.path().string();
    TParameterStruct& pa = st->paS;
    // The standard set on file claims to be the individual one.
    TParameterStruct stored{};
    for (int b : kParameterSetBytes) stored.ucsteuer[b] = 1;
    st->freqmanuell = 3000.0f;
    ASSERT_EQ(ladspeichpara(*st, 1, parameterFilePath(*st, false), stored), kParaOk);

    // Zeros here and in the frequency make the ones and the 3000 from the file stand out.
    for (int i = 0; i < 50; ++i) pa.ucsteuer[i] = 0;
    pa.ucsteuer[kSectionCount] = 2;
    pa.ucsteuer[kShowCoherence] = 1;
    st->freqmanuell = 0.0f;
    TParameterStruct before = pa;
    // The file's mark is 1, yet the record must end with 0, because the set asked for decides and
    // not the stored byte.
    ASSERT_EQ(loadParameterSet(*st, *st, pa, false), kParaOk);
    EXPECT_EQ(int(pa.ucsteuer[kParameterSet]), 0);
    EXPECT_FLOAT_EQ(st->freqmanuell, 3000.0f);
    for (int i = 0; i < 50; ++i) {
        const bool setByte = std::find(std::begin(kParameterSetBytes), std::end(kParameterSetBytes), i) !=
                             std::end(kParameterSetBytes);
        if (!setByte) {
            EXPECT_EQ(int(pa.ucsteuer[i]), before.ucsteuer[i]) << i;
        } else if (i != kParameterSet) {
            EXPECT_EQ(int(pa.ucsteuer[i]), 1) << i;
        }
    }

    // A missing individual set changes nothing but the set's mark.
    before = pa;
    EXPECT_EQ(loadParameterSet(*st, *st, pa, true), kParaCannotOpen);
    EXPECT_EQ(int(pa.ucsteuer[kParameterSet]), 1);
    // The copy gets the one change allowed, then the whole records must match byte for byte.
    before.ucsteuer[kParameterSet] = 1;
    EXPECT_EQ(std::memcmp(&before, &pa, sizeof pa), 0);

    // Saving writes the individual set with the frequency typed.
    pa.ucsteuer[kManualSampling] = 1;
    pa.ucsteuer[kParameterSet] = 0;
    ASSERT_EQ(saveIndividualSet(*st, *st, pa, "1500"), kParaOk);
    EXPECT_EQ(int(pa.ucsteuer[kParameterSet]), 1);
    const std::string image = test::readAll(parameterFilePath(*st, true));
    ASSERT_EQ(image.size(), kParameterFileBytes);
    float freq;
    // The frequency starts at offset 50, which is not aligned for a float, so it is copied out
    // rather than read through a pointer.
    std::memcpy(&freq, image.data() + 50, 4);
    EXPECT_FLOAT_EQ(freq, 1500.0f);
    EXPECT_EQ(image[kParameterSet], 1);
}

}  // namespace
}  // namespace lc
