// A loaded language file relabels the dialogs' captions and controls; an
// empty entry keeps the built-in text.
#include "dialogs/gui/parameters_dialog.h"
#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/gui/velocity_table_dialog.h"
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
    st->paS.ucsteuer[steuer::kLanguage] = 1;
    st->parameterStruct.ucsteuer[steuer::kLanguage] = 1;

    TKWParameterDlg parameters(nullptr, *st, messages);
    EXPECT_EQ(parameters.windowTitle(), "E53x");  // line feeds removed
    EXPECT_EQ(text(parameters, 3070), "E54\nx");
    EXPECT_EQ(text(parameters, 3084), "E170\nx");
    EXPECT_EQ(text(parameters, 3067), QString::fromUtf8(" F&ilterung manuell"));
    EXPECT_EQ(text(parameters, 3034), "E72\nx");
    EXPECT_EQ(text(parameters, 2), "E40\nx");
    EXPECT_EQ(text(parameters, 1), "&OK");

    TKWRohrdatenDlg pipe(nullptr, *st, messages);
    EXPECT_EQ(pipe.windowTitle(), "E76x");
    EXPECT_EQ(text(pipe, 3082), "E77\nx");
    EXPECT_EQ(text(pipe, 1248), "E279\nx");
    EXPECT_EQ(text(pipe, 3151), "E83\nx");
    // Material names and the diameter heading come through the text table.
    EXPECT_EQ(text(pipe, 1441), "E283\nx");
    EXPECT_EQ(text(pipe, 1440), "E282x");

    TKWTabelleDlg table(nullptr, *st, messages);
    EXPECT_EQ(table.windowTitle(), "E84x");
    EXPECT_EQ(text(table, 3201), "E85\nx");
    EXPECT_EQ(text(table, 1), "E86\nx");
    EXPECT_EQ(text(table, 3090), "E292\nx");

    TKWMessprotokollDlg protocol(nullptr, *st);
    EXPECT_EQ(protocol.windowTitle(), "E42x");
    EXPECT_EQ(text(protocol, 3007), "E43\nx");
    EXPECT_EQ(text(protocol, 3024), "E52\nx");
    EXPECT_EQ(text(protocol, 1), "&OK");
}

TEST_F(DialogLabels, WithoutTheLanguageFlagTheBuiltInTextsStay) {
    ASSERT_EQ(sprachetexte(st->tb, languageFile(300, {})), kSpracheGeladen);
    st->paS.ucsteuer[steuer::kLanguage] = 0;
    TKWParameterDlg parameters(nullptr, *st, messages);
    EXPECT_EQ(parameters.windowTitle(), "leakcorr  -  Messparameter");
    EXPECT_EQ(text(parameters, 3066), "&Parameter speichern");
    TKWRohrdatenDlg pipe(nullptr, *st, messages);
    EXPECT_EQ(pipe.windowTitle(), "Rohrdaten");
    EXPECT_EQ(text(pipe, 1441), "Guss");
}

}  // namespace
}  // namespace lc
