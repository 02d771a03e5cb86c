// SPDX-License-Identifier: GPL-3.0-or-later
// The German language file that ships with the program: every entry is the
// built-in German text it stands for (of the text table, the menu, the frame
// caption and the dialogs), so that choosing it gives the program as it is
// without a language file. On a mismatch the file as it should be is written
// beside the test (deutsch.lan.expected).
#include <gtest/gtest.h>

#include <QDialog>
#include <algorithm>
#include <map>
#include <set>

#include "app/gui/commands.h"
#include "dialogs/gui/dialog_controls.h"
#include "records/steuer.h"
#include "records/text_ids.h"
#include "tests/support/temp_dir.h"
#include "view/builtin_texts.h"
#include "view/language_file.h"
#include "view/language_vocabulary.h"
#include "window_fixture.h"

namespace lc {
namespace {

struct Expected {
    std::map<int32_t, std::string> text;
    std::map<int32_t, std::set<std::string>> conflicts;  // entries two places fill differently
    void put(int32_t entry, const std::string& t) {
        auto [it, fresh] = text.emplace(entry, t);
        if (fresh || it->second == t) return;
        // A place with a text beats one without (an id with no built-in text);
        // a menu's label and a text that differ only by the access key share
        // the entry as the text (as in english.lan).
        auto withoutAccessKey = [](std::string x) {
            x.erase(std::remove(x.begin(), x.end(), '&'), x.end());
            return x;
        };
        if (it->second.empty() || (t == withoutAccessKey(it->second))) {
            it->second = t;
        } else if (withoutAccessKey(t) == it->second) {
            return;
        } else if (!t.empty()) {
            conflicts[entry].insert(it->second);
            conflicts[entry].insert(t);
        }
    }
};

// The caption (control 0) and the labelled controls of dialog `d` as the
// window makes it now.
std::map<int32_t, std::string> dialogTexts(TKWWindow& w, const DialogLabels& d) {
    std::map<int32_t, std::string> texts;
    for (const DialogEntry& entry : dialogEntries()) {
        if (entry.id != d.dialog) continue;
        w.state().paS = w.state().parameterStruct;
        const std::unique_ptr<QDialog> dialog = entry.make(w);
        texts[0] = dialog->windowTitle().toStdString();
        for (const ControlLabel& c : d.controls) texts[c.control] = gui::controlText(*dialog, c.control).toStdString();
    }
    return texts;
}

// The German texts of the program as it shows them with no language file.
Expected builtinEntries(TKWWindow& w) {
    Expected e;
    for (const TextEntry& t : textEntries()) e.put(t.entry, builtinText(t.wident) ? builtinText(t.wident) : "");
    e.put(kFrameCaptionEntry, builtinText(text::kFrameCaption));
    e.put(kLanguageCodeEntry, "de");
    const auto positions = menuPositions();
    for (const MenuLabel& m : menuLabels()) {
        if (m.kind == MenuLabel::kPopup) {
            e.put(m.entry, positions[size_t(m.key)].text);
            continue;
        }
        for (const gui::MenuEntry& entry : menuEntries())
            if (entry.id == m.key) e.put(m.entry, entry.text);
        // Start, Continue and Stop stand on the bar itself.
        for (const gui::MenuPosition& p : positions)
            if (p.commandId == m.key) e.put(m.entry, p.text);
    }
    // The dialogs' labels; a caption that has no entry of its own stays built in.
    for (const DialogLabels& d : dialogLabelTables())
        for (const auto& [control, text] : dialogTexts(w, d))
            for (const ControlLabel& c : d.controls)
                if (c.control == control) e.put(c.entry, text);
    return e;
}

TEST(GermanLanguage, EveryEntryIsTheBuiltinGermanText) {
    test::StartedWindow w;
    const Expected expected = builtinEntries(w.window());
    EXPECT_TRUE(expected.conflicts.empty());
    for (const auto& [entry, texts] : expected.conflicts)
        for (const std::string& t : texts) ADD_FAILURE() << "entry " << entry << " has two German texts: " << t;

    LanguageTexts shipped;
    ASSERT_EQ(sprachetexte(shipped, test::readAll(LEAKCORR_GERMAN_LAN)), kSpracheGeladen);
    LanguageTexts want;
    int32_t last = 0;
    for (const auto& [entry, text] : expected.text) {
        want.setEntry(entry, text);
        last = std::max(last, entry);
    }
    bool same = true;
    for (int32_t n = 1; n < LanguageTexts::kEntries; ++n) {
        EXPECT_EQ(shipped.entry(n), want.entry(n)) << "entry " << n;
        same = same && shipped.entry(n) == want.entry(n);
    }
    if (!same) {
        const std::string header =
            test::readAll(LEAKCORR_GERMAN_LAN).substr(0, test::readAll(LEAKCORR_GERMAN_LAN).find("\n1.\n") + 1);
        test::writeAll(std::filesystem::path(LEAKCORR_TEST_OUTPUT_DIR) / "deutsch.lan.expected",
                       formatLanguageFile(want, last, header));
    }
}

TEST(GermanLanguage, ChoosingItShowsTheProgramAsWithoutALanguageFile) {
    test::StartedWindow w;
    LanguageTexts tb;
    ASSERT_EQ(sprachetexte(tb, test::readAll(LEAKCORR_GERMAN_LAN)), kSpracheGeladen);
    // Every dialog looks as it does with the built-in texts, captions included.
    std::map<int32_t, std::map<int32_t, std::string>> builtin;
    for (const DialogLabels& d : dialogLabelTables()) builtin[d.dialog] = dialogTexts(w.window(), d);
    w.st().tb = tb;
    w.pa().ucsteuer[steuer::kLanguage] = 1;
    for (const DialogLabels& d : dialogLabelTables())
        EXPECT_EQ(dialogTexts(w.window(), d), builtin[d.dialog]) << d.dialog;
    // Every lookup gives the built-in text, the texts with none included.
    for (const TextEntry& t : textEntries())
        EXPECT_EQ(sprachtext(tb, 1, t.wident, t.entry, 1024), sprachtext(tb, 0, t.wident, t.entry, 1024)) << t.wident;
    EXPECT_TRUE(germanTexts(1, tb));
}

}  // namespace
}  // namespace lc
