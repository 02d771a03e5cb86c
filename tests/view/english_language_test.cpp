// SPDX-License-Identifier: GPL-3.0-or-later
// The English language file that ships with the program: it loads, supplies
// every entry the program asks for, and fits the texts into the lengths their
// callers cut to.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/support/temp_dir.h"
#include "view/builtin_texts.h"
#include "view/language_file.h"
#include "view/language_vocabulary.h"

namespace lc {
namespace {

class EnglishLanguage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(spracheladen(tb, LEAKCORR_ENGLISH_LAN, dir_.path()), kSpracheGeladen); }
    test::TempDir dir_{"lc-english"};
    LanguageTexts tb;
};

// The access keys ('&' followed by a character) of a set of labels.
std::vector<char32_t> accessKeys(const std::vector<std::string>& labels) {
    std::vector<char32_t> keys;
    for (const std::string& l : labels)
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            if (l[i] == '&' && l[i + 1] != '&') keys.push_back(char32_t(std::tolower((unsigned char)l[i + 1])));
    return keys;
}

TEST_F(EnglishLanguage, SuppliesEveryEntryTheProgramAsksFor) {
    for (const TextEntry& t : textEntries()) {
        SCOPED_TRACE(t.entry);
        // One character would leave the German text in place.
        EXPECT_GE(tb.ikomlength(t.entry), 2);
    }
    for (const MenuLabel& m : menuLabels()) EXPECT_GE(tb.ikomlength(m.entry), 2) << m.entry;
    EXPECT_GE(tb.ikomlength(kFrameCaptionEntry), 2);
    for (const DialogLabels& d : dialogLabelTables()) {
        SCOPED_TRACE(d.dialog);
        EXPECT_TRUE(dialogText(tb, d.captionEntry, true));
        for (const ControlLabel& c : d.controls) EXPECT_TRUE(dialogText(tb, c.entry, c.removeLineFeeds)) << c.control;
    }
}

TEST_F(EnglishLanguage, AccessKeysAreUniqueInEachMenuAndDialog) {
    // The entries of the menu bar and of each pop-up; the device import keeps
    // its built-in "Van&tor".
    const std::map<int32_t, std::vector<int32_t>> menuEntries = {
        {0, {1, 9, 10, 11, 12, 21, 212, 29}},
        {1, {2, 3, 4, 62, 5, 6, 7, 8}},
        {4, {13, 14, 15, 16, 17, 18, 19, 20, 34}},
        {5, {22, 23, 24, 25, 26, 27, 28}},
        {6, {9, 8}},
        {7, {30, 32}},
    };
    std::map<int32_t, std::vector<std::string>> menus;
    for (const auto& [menu, entries] : menuEntries)
        for (int32_t e : entries) menus[menu].push_back(tb.entry(e));
    menus[1].push_back("Van&tor");
    for (const DialogLabels& d : dialogLabelTables()) {
        std::vector<std::string> labels;
        for (const ControlLabel& c : d.controls) labels.push_back(tb.entry(c.entry));
        menus[d.dialog] = labels;
    }
    for (const auto& [group, labels] : menus) {
        const std::vector<char32_t> keys = accessKeys(labels);
        EXPECT_EQ(std::set<char32_t>(keys.begin(), keys.end()).size(), keys.size()) << "menu or dialog " << group;
    }
}

TEST_F(EnglishLanguage, TextsFitWhereTheyAreShown) {
    // The lengths the callers cut to: units and labels, the Info parts, the
    // place of the protocol, the material names; messages take 250.
    std::map<int32_t, int32_t> limits = {
        {1122, 30}, {1123, 30}, {1124, 30},  {1125, 30}, {1126, 30}, {1127, 30},  {1138, 30},
        {1139, 30}, {1140, 30}, {1141, 30},  {1142, 30}, {1146, 30}, {1222, 30},  {1117, 30},
        {1204, 30}, {1195, 50}, {1227, 250}, {3007, 25}, {1119, 27}, {1215, 160},
    };
    for (int32_t id = 1441; id <= 1449; ++id) limits[id] = 21;
    for (const TextEntry& t : textEntries()) {
        const auto it = limits.find(t.wident);
        const int32_t limit = it == limits.end() ? 250 : it->second;
        EXPECT_LT(tb.ikomlength(t.entry), limit) << "text " << t.wident << ": " << tb.entry(t.entry);
    }
    // Lines of a language file hold at most 199 characters.
    const std::string file = test::readAll(LEAKCORR_ENGLISH_LAN);
    std::size_t start = 0;
    for (std::size_t lf = file.find('\n'); lf != std::string::npos; start = lf + 1, lf = file.find('\n', start))
        EXPECT_LE(utf8Length(std::string_view(file).substr(start, lf - start)), 199u);
}

TEST_F(EnglishLanguage, MessagesKeepTheirLineBreaks) {
    EXPECT_EQ(tb.entry(184), "The current measurement has not been saved. \n\n      Do you want to save it ?");
    EXPECT_EQ(sprachtext(tb, 1, 1152, 191, 250), "Attention !");
    // The board message joins its parts with an empty line between them.
    EXPECT_EQ(tb.entry(280), "The PC card does not work.\n\n ");
    EXPECT_EQ(frameCaption(tb), "leakcorr");
    EXPECT_EQ(sprachtext(tb, 1, 1441, 283, 21), "Cast iron");
}

}  // namespace
}  // namespace lc
