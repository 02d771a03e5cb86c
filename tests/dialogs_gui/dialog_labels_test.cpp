// A loaded language file relabels the dialogs' captions and controls; an
// empty entry keeps the built-in text.
#include "dialogs/gui/parameters_dialog.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/gui/velocity_table_dialog.h"
#include "dialogs/parameters.h"
#include "dialogs/pipe_data.h"
#include "dialogs/protocol.h"
#include "dialogs/velocity_table.h"
#include "tests/dialogs_gui/dialog_fixture.h"
#include "view/language_file.h"

namespace lc {
namespace {

using DialogLabels = test::DialogTest;

// Entries 1..N with a text "E<n>" each, except the empty ones.
std::string languageFile(int last, std::initializer_list<int> empty) {
    std::string text = "Test language\n";
    for (int n = 1; n <= last; ++n) {
        text += std::to_string(n) + ".\n";
        if (std::find(empty.begin(), empty.end(), n) == empty.end()) text += "E" + std::to_string(n) + "\nx\n";
    }
    return text + std::to_string(last + 1) + ".\n*/\n";
}

TEST_F(DialogLabels, LoadedEntriesReplaceCaptionsAndLabels) {
    // Entry 41 (OK) and 57 (manual filtering) are empty.
    ASSERT_EQ(sprachetexte(st->tb, languageFile(300, {41, 57})), kSpracheGeladen);
    // The flag is set in both copies of the parameters, so the test does not depend on which one a
    // dialog reads.
    st->paS.ucsteuer[steuer::kLanguage] = 1;
    st->parameterStruct.ucsteuer[steuer::kLanguage] = 1;

    TKWParameterDlg parameters(nullptr, *st, messages);
    EXPECT_EQ(parameters.windowTitle(), "E53x");  // line feeds removed
    EXPECT_EQ(text(parameters, parameter_ids::kSuppressionManual), "E54\nx");
    EXPECT_EQ(text(parameters, parameter_ids::kSuppressionOff), "E170\nx");
    // An empty entry has its number but no text line, so the built-in label with its access key
    // must stay.
    EXPECT_EQ(text(parameters, parameter_ids::kFilterManual), QString::fromUtf8(" F&ilterung manuell"));
    EXPECT_EQ(text(parameters, parameter_ids::kFrequencyLabel), "E72\nx");
    EXPECT_EQ(text(parameters, gui::kIdCancel), "E40\nx");
    EXPECT_EQ(text(parameters, gui::kIdOk), "&OK");

    TKWRohrdatenDlg pipe(nullptr, *st, messages);
    EXPECT_EQ(pipe.windowTitle(), "E76x");
    EXPECT_EQ(text(pipe, pipe_ids::kStandardTable), "E77\nx");
    EXPECT_EQ(text(pipe, pipe_ids::kDiameterHeader), "E279\nx");
    EXPECT_EQ(text(pipe, pipe_ids::kHint), "E83\nx");
    // Material names and the diameter heading come through the text table.
    EXPECT_EQ(text(pipe, pipe_ids::kFirstMaterialName), "E283\nx");
    // The material name above keeps its line feed, but the diameter heading loses it: entry 282
    // arrives as E282x.
    EXPECT_EQ(text(pipe, pipe_ids::kDiameterRowHeading), "E282x");

    TKWTabelleDlg table(nullptr, *st, messages);
    EXPECT_EQ(table.windowTitle(), "E84x");
    EXPECT_EQ(text(table, table_ids::kTitle), "E85\nx");
    // The OK button of this dialog has its own entry, 86, so the empty entry 41 that keeps &OK in
    // the parameter and protocol dialogs does not matter here.
    EXPECT_EQ(text(table, gui::kIdOk), "E86\nx");
    EXPECT_EQ(text(table, table_ids::kOtherMaterials), "E292\nx");

    TKWMessprotokollDlg protocol(nullptr, *st);
    EXPECT_EQ(protocol.windowTitle(), "E42x");
    EXPECT_EQ(text(protocol, protocol_ids::kDateLabel), "E43\nx");
    EXPECT_EQ(text(protocol, protocol_ids::kCommentLabel), "E52\nx");
    EXPECT_EQ(text(protocol, gui::kIdOk), "&OK");
}

TEST_F(DialogLabels, WithoutTheLanguageFlagTheBuiltInTextsStay) {
    ASSERT_EQ(sprachetexte(st->tb, languageFile(300, {})), kSpracheGeladen);
    // The texts are loaded and no entry is empty; the flag alone keeps them out, for the material
    // names in the pipe dialog as well.
    st->paS.ucsteuer[steuer::kLanguage] = 0;
    TKWParameterDlg parameters(nullptr, *st, messages);
    EXPECT_EQ(parameters.windowTitle(), "leakcorr  -  Messparameter");
    EXPECT_EQ(text(parameters, parameter_ids::kSaveIndividualSet), "&Parameter speichern");
    TKWRohrdatenDlg pipe(nullptr, *st, messages);
    EXPECT_EQ(pipe.windowTitle(), "Rohrdaten");
    EXPECT_EQ(text(pipe, pipe_ids::kFirstMaterialName), "Guss");
}

}  // namespace
}  // namespace lc
