// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "view/builtin_texts.h"
#include "view/texts.h"

namespace lc {
namespace {

// Checks the table of built-in texts, the lookup that lets an entry of a language table take the
// place of a built-in text, and the helpers for line feeds and UTF-8 lengths. The table is read
// through builtinTexts and builtinText; sprachtext then picks between that text and the entry and
// cuts the result to a given room in bytes. The Sprachtext tests share a fixture with a language
// table and a buffer, and gtest builds a new one for each test, so entries set in one test do not
// reach the next.
bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the character. For "ä" (0xC3 0xA4), 0xC3 >> 5 is 6, so
        // the length is 2. A stray continuation byte such as 0xA4 matches none of the patterns and
        // yields 0.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // This check has to come before the inner loop, which reads s[i + k] without a bounds test
        // of its own.
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // Steps over the whole character; the loop header has no increment, so a length of 0 must
        // have returned before this point.
        i += len;
    }
    return true;
}

TEST(BuiltinTexts, TableHasEveryTextOnceInIdOrderAsValidUtf8) {
    const auto texts = builtinTexts();
    ASSERT_EQ(texts.size(), 176u);
    std::set<int32_t> ids;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].id);
        // A strict less-than rules out duplicates as well as wrong order. The first row has no
        // predecessor and is skipped.
        if (i > 0) {
            EXPECT_LT(texts[i - 1].id, texts[i].id);
        }
        ids.insert(texts[i].id);
        // ASSERT ends the test here, because strchr and the UTF-8 check below would dereference a
        // null text.
        ASSERT_NE(texts[i].text, nullptr);
        EXPECT_TRUE(validUtf8(texts[i].text));
        EXPECT_EQ(std::strchr(texts[i].text, '\r'), nullptr);
        // Compares addresses, not characters: the lookup by id must hand back the very string that
        // the table row points to.
        EXPECT_EQ(builtinText(texts[i].id), texts[i].text);
    }
    EXPECT_EQ(ids.size(), texts.size());
}

// The samples carry leading and trailing blanks, double blanks, line feeds and umlauts, so
// trimming or re-encoding one of them shows up as a difference.
TEST(BuiltinTexts, KeepBlanksLineFeedsAndUmlautsExactly) {
    const struct {
        int32_t id;
        const char* text;
    } cases[] = {
        {1112, "Zeit-Zoom plus"},
        {1114,
         "Die Schallgeschwindigkeits - Messung ist nur möglich bei:  \n\n   ´ Ein "
         "Rohrabschnitt ´\n\nBitte ändern im Menü   ´ Einstellungen ´."},
        {1120, "Straße"},
        {1122, "L1 =  "},
        {1138, " m "},
        {1139, "  ms"},
        {1146, "***L =  "},
        {1152, "Achtung !"},
        {1168,
         "Soll die berechnete Schallgeschwindigkeit Vb \nfür die weitere Messung "
         "verwendet werden ?\n\n       Vb [m/sec]  =  "},
        {1171, "Geben Sie nun die neue Länge   ***L  ein \nund starten Sie eine neue Messung. \n"},
        {1186, "Geben Sie nun die Länge L1 ein\n "},
        {1217, "Kohärenz"},
        {1249, "Die PC-Card arbeitet nicht.\n\n"},
        {1403, " Vergrößert oder verkleinert Darstellung gelbes Geräusch 1 "},
        {1406, " Stop wegen Störung!  Ignorieren mit: -Fortsetzen- "},
        {1440, "D N  [mm]"},
        {1441, "Guss"},
        {1449, "User"},
        {3007, "Datum"},
        {3016, "Datei"},
        {3028, "leakcorr  -  Protokoll"},
        {3204, "Schallgeschwindigkeits - Messung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Stops at the first missing id, so the cases after it do not run in that case.
        ASSERT_NE(builtinText(c.id), nullptr);
        EXPECT_STREQ(builtinText(c.id), c.text);
    }
}

TEST(BuiltinTexts, TitleAndAboutHaveTheirShape) {
    EXPECT_STREQ(builtinText(1111), "leakcorr");
    EXPECT_STREQ(builtinText(1195), "leakcorr");

    const std::string about = builtinText(1227);
    // Guards the subtraction below: with fewer than 9 characters, size() - 9 would wrap around to
    // a huge unsigned position and substr would throw.
    ASSERT_GT(about.size(), 10u);
    EXPECT_EQ(about.front(), '\n');
    EXPECT_EQ(about.substr(about.size() - 9), "\n\nVersion");
    // The search starts at 1 to step over the leading line feed. The next one found must be the
    // first of the two before "Version", which begins at size() - 9.
    EXPECT_EQ(about.find('\n', 1), about.size() - 9);  // exactly one about line
    // rfind with position 0 can match at the start only, so this is a "starts with" test.
    EXPECT_EQ(about.rfind("\nleakcorr", 0), 0u);

    // The protocol prints the operating company, not an imprint of its own.
    EXPECT_EQ(builtinText(1244), nullptr);
}

TEST(BuiltinTexts, IdsWithoutTextGiveNull) {
    // Mixes values far outside the table with gaps next to texts that exist: 1110 lies before
    // 1111, 1450 after 1449 and 3205 after 3204.
    for (int32_t id : {0, -1, 1110, 1158, 1183, 1188, 1223, 1244, 1412, 1439, 1450, 3205, 99999}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(builtinText(id), nullptr);
    }
}

// Holds the language table and a target buffer for the lookups; a new table has no entries, so a
// test sets those it needs itself.
class Sprachtext : public ::testing::Test {
protected:
    LanguageTexts tb;
    char buf[256];

    // Fills the buffer with 'x' first, so that a missing terminator or a write past itext becomes
    // visible. The result is read as a C string, hence itext must be at least 1 here: with 0
    // nothing is written and the read would find no end. The default of 256 is the size of buf.
    std::string lookup(uint8_t ucqu, int32_t wident, int32_t ident, int32_t itext = 256) {
        std::memset(buf, 'x', sizeof buf);
        sprachtext(tb, ucqu, wident, ident, buf, itext);
        return buf;
    }
};

// With ucqu 0 the entry number plays no part, not even 191, which holds a text, nor 400 and -5,
// which lie outside the table.
TEST_F(Sprachtext, BuiltinTextWithoutLanguageWhateverTheEntry) {
    tb.setEntry(191, "Warning !");
    for (int32_t ident : {0, 1, 191, 399, 400, -5}) {
        SCOPED_TRACE(ident);
        EXPECT_EQ(lookup(0, 1152, ident), "Achtung !");
    }
}

// The threshold counts characters, not bytes: "ä" takes two bytes but is one character and falls
// back to the built-in text, while "äö" has two characters and is used.
TEST_F(Sprachtext, LanguageEntryOfTwoOrMoreCharactersReplacesTheBuiltinText) {
    const struct {
        const char* entry;
        const char* expected;
    } cases[] = {
        {"Warning !", "Warning !"}, {"OK", "OK"}, {"!", "Achtung !"},  // one character is a placeholder
        {"ä", "Achtung !"},                                            // one character, two bytes
        {"", "Achtung !"},          {"äö", "äö"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        tb.setEntry(191, c.entry);
        EXPECT_EQ(lookup(1, 1152, 191), c.expected);
        // The overload that returns a string must choose the same text as the one that fills a
        // buffer.
        EXPECT_EQ(sprachtext(tb, 1, 1152, 191, 256), c.expected);
    }
}

// Entry 191 is valid but unset in this test; 0, 400 and -1 lie outside the range 1 to 399. Both
// situations end at the built-in text.
TEST_F(Sprachtext, AbsentOrOutOfRangeEntryFallsBackToBuiltin) {
    EXPECT_EQ(lookup(1, 1152, 191), "Achtung !");
    EXPECT_EQ(lookup(1, 1152, 0), "Achtung !");
    EXPECT_EQ(lookup(1, 1152, 400), "Achtung !");
    EXPECT_EQ(lookup(1, 1152, -1), "Achtung !");
}

TEST_F(Sprachtext, IdWithoutBuiltinTextIsEmptyUnlessAnEntrySuppliesIt) {
    // 1183 has no built-in text; entry 100 stands in for it here.
    EXPECT_EQ(lookup(0, 1183, 100), "");
    // With neither a built-in text nor an entry the result is an empty, terminated string.
    EXPECT_EQ(lookup(1, 1183, 100), "");
    tb.setEntry(100, "V-Schall");
    EXPECT_EQ(lookup(0, 1183, 100), "");
    EXPECT_EQ(lookup(1, 1183, 100), "V-Schall");
}

TEST_F(Sprachtext, CutsToTheBufferAndAlwaysTerminates) {
    // The room includes the terminator: 10 bytes hold the 9 characters of "Messung d" and the
    // zero, so buf[10] must still be 'x'.
    EXPECT_EQ(lookup(0, 1157, 195, 10), "Messung d");
    EXPECT_EQ(buf[10], 'x');  // nothing written past the buffer
    // A room of 1 is filled by the terminator alone.
    EXPECT_EQ(lookup(0, 1152, 191, 1), "");
    tb.setEntry(195, "Sound velocity measurement");
    // Texts from the language table are cut in the same way: 6 bytes leave 5 for "Sound".
    EXPECT_EQ(lookup(1, 1157, 195, 6), "Sound");
    EXPECT_EQ(sprachtext(tb, 1, 1157, 195, 6), "Sound");
    EXPECT_EQ(sprachtext(tb, 1, 1157, 195, 0), "");
}

TEST_F(Sprachtext, CutNeverSplitsACharacter) {
    // "Kohärenz": the cut after 4 bytes would fall inside "ä".
    EXPECT_EQ(lookup(0, 1217, 252, 5), "Koh");
    // "Kohä" needs 5 bytes plus the terminator, so 6 is the smallest room that keeps the "ä". With
    // 5, just the first of its two bytes would fit and the cut moves back to "Koh".
    EXPECT_EQ(lookup(0, 1217, 252, 6), "Kohä");
    EXPECT_EQ(lookup(0, 1217, 252, 4), "Koh");
}

TEST_F(Sprachtext, NoBufferOrNoRoomWritesNothing) {
    std::memset(buf, 'x', sizeof buf);
    // Calls sprachtext directly, because the lookup helper would read the buffer back although no
    // terminator was written.
    sprachtext(tb, 0, 1152, 191, buf, 0);
    sprachtext(tb, 0, 1152, 191, buf, -3);
    // Still 'x', so not even a terminator was stored for a room of 0 or -3.
    EXPECT_EQ(buf[0], 'x');
    sprachtext(tb, 0, 1152, 191, nullptr, 100);  // must not crash
}

// Valid entry numbers run from 1 to 399. Writes to 0, 400 and -1 are dropped, and reads there give
// an empty string.
TEST(LanguageTexts, EntriesOutsideTheTableAreIgnoredAndReadEmpty) {
    LanguageTexts tb;
    tb.setEntry(0, "zero");
    tb.setEntry(400, "too far");
    tb.setEntry(-1, "negative");
    tb.setEntry(399, "last");
    tb.setEntry(1, "first");
    EXPECT_EQ(tb.entry(0), "");
    EXPECT_EQ(tb.entry(400), "");
    EXPECT_EQ(tb.entry(-1), "");
    EXPECT_EQ(tb.entry(399), "last");
    EXPECT_EQ(tb.entry(1), "first");
    // The length of "first" is 5; entry 2 was not set and has length 0.
    EXPECT_EQ(tb.ikomlength(1), 5);
    EXPECT_EQ(tb.ikomlength(2), 0);
    tb.setEntry(1, "again");  // a second load replaces the text
    EXPECT_EQ(tb.entry(1), "again");
    tb.clear();
    EXPECT_EQ(tb.entry(399), "");
}

// Line feeds are dropped without a blank in their place, so "a\n\nb\n" becomes "ab". Carriage
// returns, tabs and trailing blanks stay.
TEST(Sprachezeloe, RemovesEveryLineFeedAndNothingElse) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Geben Sie nun die Länge L1 ein\n ", "Geben Sie nun die Länge L1 ein "},
        {"a\n\nb\n", "ab"},
        {"\n", ""},
        {"", ""},
        {"no line feed\r\t ", "no line feed\r\t "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // The char overload edits its argument in place and needs a writable copy; 300 bytes are
        // ample for these cases, which strcpy does not check.
        char text[300];
        std::strcpy(text, c.in);
        sprachezeloe(text);
        EXPECT_STREQ(text, c.out);
        std::string s = c.in;
        sprachezeloe(s);
        EXPECT_EQ(s, c.out);
    }
    sprachezeloe(static_cast<char*>(nullptr));  // must not crash
}

// The text ends in a line feed and a blank. Removing the feed leaves the blank at the end of the
// joined line.
TEST(Sprachezeloe, JoinsTheLinesOfALookedUpText) {
    LanguageTexts tb;
    std::string text = sprachtext(tb, 0, 1186, 224, 300);
    sprachezeloe(text);
    EXPECT_EQ(text, "Geben Sie nun die Länge L1 ein ");
}

// utf8Length counts characters, whereas the limit of utf8Prefix is in bytes. "Straße" has 6
// characters in 7 bytes, with "ß" in the fifth and sixth: a limit of 5 would split it and gives
// "Stra", a limit of 6 gives "Straß".
TEST(Utf8, LengthAndPrefixCountWholeCharacters) {
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("Straße"), 6u);
    EXPECT_EQ(utf8Length("´"), 1u);
    EXPECT_EQ(utf8Prefix("Straße", 5), "Stra");
    EXPECT_EQ(utf8Prefix("Straße", 6), "Straß");
    EXPECT_EQ(utf8Prefix("Straße", 100), "Straße");
    EXPECT_EQ(utf8Prefix("ß", 1), "");
    EXPECT_EQ(utf8Prefix("abc", 0), "");
}

}  // namespace
}  // namespace lc
