// The parameter dialog driven through its buttons and its frequency field.
#include <QRadioButton>

#include "dialogs/gui/parameters_dialog.h"
#include "dialogs/parameter_files.h"
#include "dialogs/parameters.h"
#include "tests/dialogs_gui/dialog_fixture.h"

namespace lc {
namespace {

using namespace steuer;
using ParametersDialog = test::DialogTest;

bool checked(const QWidget& d, int id) { return gui::control<QRadioButton>(d, id)->isChecked(); }

TEST_F(ParametersDialog, EveryButtonSetsItsByteAndTheMarksFollow) {
    TKWParameterDlg d(nullptr, *st, messages);
    d.show();
    // The list ties a button's control id to a byte of ucsteuer and the value it sets, so a choice
    // added to it is tested without a change here.
    for (const ParameterChoice& c : parameterChoices()) {
        if (c.byte == kParameterSet) continue;  // these load a set
        click(d, c.control);
        EXPECT_EQ(int(st->paS.ucsteuer[c.byte]), int(c.value)) << c.control;
        // Choices with the same byte form a group. After the click the mark must sit on the
        // clicked button and on no other of its group.
        for (const ParameterChoice& other : parameterChoices()) {
            if (other.byte != c.byte) continue;
            EXPECT_EQ(checked(d, other.control), other.control == c.control) << other.control;
        }
    }
    // A second click on a marked button keeps it marked.
    click(d, parameter_ids::kCrossCorrelation);
    click(d, parameter_ids::kCrossCorrelation);
    EXPECT_TRUE(checked(d, parameter_ids::kCrossCorrelation));
    EXPECT_EQ(st->paS.ucsteuer[kKind], kKindCross);
}

TEST_F(ParametersDialog, OverriddenGainIsShownAsAutomatic) {
    // The gain mode has a further value without a button of its own, which the dialog shows under
    // automatic.
    st->paS.ucsteuer[kGainMode] = kGainOverridden;
    TKWParameterDlg d(nullptr, *st, messages);
    EXPECT_TRUE(checked(d, parameter_ids::kGainAutomatic));
    EXPECT_FALSE(checked(d, parameter_ids::kGainManual));
}

TEST_F(ParametersDialog, FrequencyFieldOnlyForManualSamplingAndLimitedOnOk) {
    st->paS.ucsteuer[kManualSampling] = 0;
    st->paS.frechfreq = 8000.0f;
    st->freqmanuell = 50.0f;  // outside: the field shows the sampling in use
    TKWParameterDlg d(nullptr, *st, messages);
    d.show();
    EXPECT_FALSE(shownOn(d, parameter_ids::kFrequencyField));
    click(d, parameter_ids::kSamplingManual);
    EXPECT_TRUE(shownOn(d, parameter_ids::kFrequencyField));
    EXPECT_EQ(text(d, parameter_ids::kFrequencyField), "8000");
    retype(d, parameter_ids::kFrequencyField, "1234567");
    EXPECT_EQ(text(d, parameter_ids::kFrequencyField), "123456");  // six characters at most

    // The limits are 250 and 10000: 100 is raised, 20000 is lowered and 3500 passes. The 50 set at
    // the start was outside them too, hence the 8000 in the field.
    const std::pair<const char*, float> typed[] = {{"100", 250.0f}, {"20000", 10000.0f}, {"3500", 3500.0f}};
    for (auto [entry, expected] : typed) {
        retype(d, parameter_ids::kFrequencyField, entry);
        // OK closes the dialog but the object lives on, so its field can be filled again for the
        // next pair.
        click(d, gui::kIdOk);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FLOAT_EQ(st->freqmanuell, expected) << entry;
    }
    click(d, parameter_ids::kSamplingAutomatic);
    // shownOn asks for visibility relative to the dialog, so it still gives an answer after OK has
    // hidden the window.
    EXPECT_FALSE(shownOn(d, parameter_ids::kFrequencyField));
}

TEST_F(ParametersDialog, LoadingASetChangesOnlyItsBytesAndMarksTheSetChosen) {
    // The standard set on file says "individual" and averages with Hanning.
    TParameterStruct stored = st->parameterStruct;
    // The content claims to be the individual set although it is stored as the standard one. The
    // clicked button must win, so this byte ends up 0 in paS.
    stored.ucsteuer[kParameterSet] = 1;
    stored.ucsteuer[kCombination] = kCombineAverage;
    stored.ucsteuer[kWindow] = kWindowHanning;
    stored.ucsteuer[kSectionCount] = 2;  // not a set byte: never taken over
    ASSERT_EQ(ladspeichpara(*st, 1, parameterFilePath(*st, false), stored), kParaOk);

    // Combination and window start with values other than the stored ones, so a change proves that
    // the set was loaded, while section count and spectrum byte must keep their 0 and 1.
    st->paS.ucsteuer[kCombination] = kCombineSum;
    st->paS.ucsteuer[kWindow] = kWindowRectangle;
    st->paS.ucsteuer[kSectionCount] = 0;
    st->paS.ucsteuer[kShowSpectrum2] = 1;
    TKWParameterDlg d(nullptr, *st, messages);
    d.show();
    click(d, parameter_ids::kStandardSet);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(checked(d, parameter_ids::kStandardSet));
    EXPECT_FALSE(checked(d, parameter_ids::kIndividualSet));
    EXPECT_TRUE(checked(d, parameter_ids::kAveraging));
    EXPECT_TRUE(checked(d, parameter_ids::kWindowHanning));
    EXPECT_EQ(st->paS.ucsteuer[kParameterSet], 0);
    EXPECT_EQ(st->paS.ucsteuer[kSectionCount], 0);
    EXPECT_EQ(st->paS.ucsteuer[kShowSpectrum2], 1);

    // A missing individual set: the message names the file, the rest stays.
    std::filesystem::remove(parameterFilePath(*st, true));
    click(d, parameter_ids::kIndividualSet);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Eingabefehler !");
    EXPECT_EQ(shown[0].text, "Die Datei kann nicht geöffnet werden \n\n" + parameterFilePath(*st, true).string());
    // A failed load still moves the mark to the clicked set; averaging stays as the standard set
    // brought it.
    EXPECT_TRUE(checked(d, parameter_ids::kAveraging));
    EXPECT_TRUE(checked(d, parameter_ids::kIndividualSet));
}

TEST_F(ParametersDialog, SavingAsksFirstAndNoWritesNothing) {
    const auto individual = parameterFilePath(*st, true);
    const std::string before = test::readAll(individual);
    st->paS.ucsteuer[kParameterSet] = 0;
    TKWParameterDlg d(nullptr, *st, messages);
    d.show();
    // Changes the kind first, so that a save in spite of No or Cancel would alter the file.
    click(d, parameter_ids::kAutoCorrelation2);
    for (int no : {gui::kIdNo, gui::kIdCancel}) {
        answer = no;
        click(d, parameter_ids::kSaveIndividualSet);
        EXPECT_EQ(test::readAll(individual), before);
        EXPECT_TRUE(checked(d, parameter_ids::kStandardSet));
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Achtung !");
    EXPECT_EQ(shown[0].buttons, gui::MsgButtons::YesNoCancel);

    answer = gui::kIdYes;
    click(d, parameter_ids::kSamplingManual);
    retype(d, parameter_ids::kFrequencyField, "2222");
    // Saving takes the frequency straight from the field, as OK has not been pressed.
    click(d, parameter_ids::kSaveIndividualSet);
    EXPECT_TRUE(checked(d, parameter_ids::kIndividualSet));
    const std::string after = test::readAll(individual);
    ASSERT_EQ(after.size(), kParameterFileBytes);
    // The ucsteuer bytes stand at the start of the file in their own order, so their indices are
    // also file offsets.
    EXPECT_EQ(after[kKind], char(kKindAuto2));
    EXPECT_EQ(after[kParameterSet], 1);
    float freq;
    // The frequency is a four-byte float at offset 50; memcpy reads it without needing that
    // address to be aligned for a float.
    std::memcpy(&freq, after.data() + 50, 4);
    EXPECT_FLOAT_EQ(freq, 2222.0f);
    // The standard set is never written by the dialog.
    EXPECT_EQ(test::readAll(parameterFilePath(*st, false)).size(), kParameterFileBytes);
}

}  // namespace
}  // namespace lc
