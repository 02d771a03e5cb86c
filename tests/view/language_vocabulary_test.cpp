// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "view/builtin_texts.h"
#include "view/language_vocabulary.h"

namespace lc {
namespace {

// The numbers of texts and entries do not run in parallel (1173 has entry 205, 1174 has 293), so
// the mapping has to come from a table. 0 means that a text has no entry, which is why valid
// entries start at 1.
TEST(LanguageVocabulary, EntriesStandForBuiltinTexts) {
    const struct {
        int32_t wident, entry;
    } cases[] = {
        {1152, 191}, {1210, 245}, {1213, 248}, {1217, 252}, {1224, 258}, {1204, 239}, {1441, 283}, {1449, 291},
        {1174, 293}, {1236, 302}, {1173, 205}, {1168, 206}, {1437, 218}, {3007, 43},  {1117, 113}, {1245, 276},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wident);
        EXPECT_EQ(spracheintrag(c.wident), c.entry);
    }
    EXPECT_EQ(spracheintrag(1129), 0);  // board names are never translated
    EXPECT_EQ(spracheintrag(1244), 0);  // the protocol's foot line is the operating company's
    EXPECT_EQ(spracheintrag(0), 0);

    std::set<int32_t> entries;
    for (const auto& t : textEntries()) {
        SCOPED_TRACE(t.entry);
        EXPECT_GE(t.entry, 1);
        EXPECT_LT(t.entry, LanguageTexts::kEntries);
        entries.insert(t.entry);
        // Every entry stands for a text the program has built in.
        EXPECT_NE(builtinText(t.wident), nullptr);
    }
    // Equal sizes prove that no entry is listed for two texts; a duplicate would make the set
    // smaller.
    EXPECT_EQ(entries.size(), textEntries().size());
}

TEST(LanguageVocabulary, MenuLabels) {
    // The kind is part of the key, so a pop-up and a command may use the same number. Several
    // commands may share an entry, as 140 and 163 do.
    std::set<std::pair<int, int32_t>> keys;
    int popups = 0;
    for (const auto& m : menuLabels()) {
        EXPECT_TRUE(keys.insert({m.kind, m.key}).second);
        if (m.kind == MenuLabel::kPopup) ++popups;
    }
    EXPECT_EQ(popups, 5);
    // Returns 0 if the label is not in the table. Both return statements must deduce the same
    // type, so the literal 0 relies on the entry being an int.
    auto entryOf = [](MenuLabel::Kind kind, int32_t key) {
        for (const auto& m : menuLabels())
            if (m.kind == kind && m.key == key) return m.entry;
        return 0;
    };
    EXPECT_EQ(entryOf(MenuLabel::kPopup, 6), 212);
    EXPECT_EQ(entryOf(MenuLabel::kCommand, 140), 9);
    EXPECT_EQ(entryOf(MenuLabel::kCommand, 163), 9);  // assistant Start = main Start
    EXPECT_EQ(entryOf(MenuLabel::kCommand, 164), 8);  // assistant End = Exit
    EXPECT_EQ(entryOf(MenuLabel::kCommand, 706), 34);
    EXPECT_EQ(entryOf(MenuLabel::kCommand, 162), 0);  // device import keeps its label
    EXPECT_EQ(entryOf(MenuLabel::kPopup, 1), 0);      // Start is a command, not a pop-up
}

// Checks the caption entry and the number of controls of each dialog from 200 to 209, so adding or
// removing a control label needs a change here. Control numbers must be unique within a dialog,
// while entries may repeat.
TEST(LanguageVocabulary, DialogTables) {
    const struct {
        int32_t dialog, caption;
        std::size_t controls;
    } cases[] = {
        {200, 212, 20}, {201, 42, 12}, {202, 103, 5}, {203, 103, 5}, {204, 103, 4},
        {205, 103, 4},  {206, 53, 24}, {207, 76, 16}, {208, 84, 5},  {209, 195, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        const DialogLabels* d = dialogLabels(c.dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->captionEntry, c.caption);
        EXPECT_EQ(d->controls.size(), c.controls);
        std::set<int32_t> controls;
        for (const auto& ctl : d->controls) {
            EXPECT_TRUE(controls.insert(ctl.control).second) << ctl.control;
            EXPECT_GE(ctl.entry, 1);
            EXPECT_LT(ctl.entry, LanguageTexts::kEntries);
            // OK and Cancel share entries 41 and 40 wherever they are relabelled.
            if (ctl.control == 1 && c.dialog != 200 && c.dialog != 208) {
                EXPECT_EQ(ctl.entry, 41);
            }
            if (ctl.control == 2 && c.dialog != 200) {
                EXPECT_EQ(ctl.entry, 40);
            }
            // Line feeds are removed only from the labels of dialog 209, with the exception of
            // control 1.
            EXPECT_EQ(ctl.removeLineFeeds, c.dialog == 209 && ctl.control != 1);
        }
    }
    // The numbers directly below and above the range have no table and give a null pointer, which
    // callers must expect.
    EXPECT_EQ(dialogLabels(199), nullptr);
    EXPECT_EQ(dialogLabels(210), nullptr);
    EXPECT_EQ(dialogLabels(209)->controls.front().entry, 88);
    // The order of the controls matters in this table: the first has entry 88 and the one at index
    // 14 has 88 + 14 = 102.
    EXPECT_EQ(dialogLabels(209)->controls[14].entry, 102);
}

// An entry that is not filled gives no value rather than an empty string, so a caller can tell
// that there is nothing to set. Removing a line feed puts nothing in its place: "Para-\nmeters"
// becomes "Para-meters" with its hyphen. The frame caption has no switch for this and loses its
// line feeds too.
TEST(LanguageVocabulary, DialogAndCaptionTexts) {
    LanguageTexts tb;
    EXPECT_FALSE(dialogText(tb, 53, true).has_value());  // empty: keep the built-in label
    tb.setEntry(53, "Para-\nmeters");
    EXPECT_EQ(dialogText(tb, 53, true), "Para-meters");
    EXPECT_EQ(dialogText(tb, 53, false), "Para-\nmeters");
    tb.setEntry(kFrameCaptionEntry, "Leak\ncorrelator");
    EXPECT_EQ(frameCaption(tb), "Leakcorrelator");
}

}  // namespace
}  // namespace lc
