// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "view/language_file.h"
#include "view/texts.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

// A language file of `count` one-line entries "Text n", closed by marker
// count + 1 and the end line.
std::string numberedFile(int count, const std::string& header = "Sprachdatei\n") {
    std::string f = header;
    for (int n = 1; n <= count; ++n) f += std::to_string(n) + ".\nText " + std::to_string(n) + "\n";
    f += std::to_string(count + 1) + ".\n */\n";
    return f;
}

// Each copy ends with its own line feed, so the count equals the number of lines the reader sees.
std::string lines(int count, const std::string& text) {
    std::string s;
    for (int i = 0; i < count; ++i) s += text + "\n";
    return s;
}

// The markers use the four accepted endings: dot and blank, dot, blank, nothing. One leading blank
// is taken from each text line, so "  indented" keeps one of its two. Entry 5 is read as "a" with
// five line feeds, of which three are removed and two remain.
TEST(LanguageFileFormat, EntriesBetweenMarkersWithBlanksAndLineFeedsTrimmed) {
    LanguageTexts tb;
    const std::string file =
        "Kopfzeile\n"
        "1. \n"
        "&File\n"
        "2.\n"
        " Line one\n"
        "  indented\n"
        "last\n"
        "3 \n"
        "Warning !\n"
        "\n"
        "4\n"
        "x\n"
        "5. \n"
        "a\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "6\n"
        "never stored\n"
        "*/\n";
    ASSERT_EQ(sprachetexte(tb, file), kSpracheGeladen);
    EXPECT_EQ(tb.entry(1), "&File");
    EXPECT_EQ(tb.entry(2), "Line one\n indented\nlast");  // three lines, two breaks inside
    EXPECT_EQ(tb.entry(3), "Warning !");                  // trailing empty line removed
    EXPECT_EQ(tb.entry(4), "x");
    EXPECT_EQ(tb.entry(5), "a\n\n");  // only three trailing line feeds go
    EXPECT_EQ(tb.entry(6), "");       // the text after the last marker is not stored
}

// A number may be followed by a dot, a blank, or a dot and then one blank, and by nothing else. If
// marker 1 is not recognised, the whole file counts as header, and the result is a format error
// with no entry stored.
TEST(LanguageFileFormat, FirstMarkerForms) {
    const struct {
        const char* marker;
        int result;
    } cases[] = {
        {"1. ", kSpracheGeladen},     {"1.", kSpracheGeladen},      {"1 ", kSpracheGeladen},
        {"1", kSpracheGeladen},       {"01", kSpracheFormatfehler}, {"1..", kSpracheFormatfehler},
        {"1x", kSpracheFormatfehler}, {" 1", kSpracheFormatfehler}, {"1.  ", kSpracheFormatfehler},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        LanguageTexts tb;
        const std::string file = std::string("head\n") + c.marker + "\nDatei\n2\n*/\n";
        EXPECT_EQ(sprachetexte(tb, file), c.result);
        EXPECT_EQ(tb.entry(1), c.result == kSpracheGeladen ? "Datei" : "");
    }
}

TEST(LanguageFileFormat, OnlyTheNextNumberIsAMarker) {
    LanguageTexts tb;
    const std::string file = "1\nA\n2\nB\n3\nC\n4\nline\n7\n3\n 5\nE\n6\n*/\n";
    ASSERT_EQ(sprachetexte(tb, file), kSpracheGeladen);
    EXPECT_EQ(tb.entry(4), "line\n7\n3");  // " 5" (blank removed) ends entry 4
    EXPECT_EQ(tb.entry(5), "E");
}

TEST(LanguageFileFormat, EndLineForms) {
    const struct {
        const char* end;
        int result;
    } cases[] = {
        {"*/", kSpracheGeladen},        {" */", kSpracheGeladen}, {"x*/ trailing", kSpracheGeladen},
        {"xx*/", kSpracheFormatfehler},  // text; the file then ends without an end line
        {"*", kSpracheFormatfehler},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        LanguageTexts tb;
        EXPECT_EQ(sprachetexte(tb, std::string("1\nA\n2\n") + c.end + "\n"), c.result);
        EXPECT_EQ(tb.entry(1), "A");
    }
}

// The carriage return must go before a line is compared with a marker and before it is stored;
// otherwise entry 1 would contain "\r\n". The end line counts even though no line feed closes it.
TEST(LanguageFileFormat, CrLfLinesAndAMissingLastLineFeed) {
    LanguageTexts tb;
    ASSERT_EQ(sprachetexte(tb, "head\r\n1. \r\nDatei\r\nzwei\r\n2.\r\n*/"), kSpracheGeladen);
    EXPECT_EQ(tb.entry(1), "Datei\nzwei");
}

// Marker 2 directly after marker 1 gives an empty entry 1. The number is used up all the same, so
// the later texts are not shifted.
TEST(LanguageFileFormat, EmptyFirstTextKeepsTheNumbering) {
    LanguageTexts tb;
    ASSERT_EQ(sprachetexte(tb, "1\n2\nB\n3\nC\n4\n*/\n"), kSpracheGeladen);
    EXPECT_EQ(tb.entry(1), "");
    EXPECT_EQ(tb.entry(2), "B");
    EXPECT_EQ(tb.entry(3), "C");
}

// An entry is stored only when the marker after it is reached. The file without an end line
// therefore yields two entries although it holds three texts. The limits are tested on both sides:
// marker 1 within the first 200 lines, 49 lines for text 1, 18 lines for text 2, and 399 entries.
TEST(LanguageFileFormat, ErrorsKeepWhatWasReadBefore) {
    std::string throughMarker400 = numberedFile(399);
    // Cutting the end line leaves a file that stops right after marker 400. Appending a text to it
    // gives the too-many-texts result, while stopping there is a plain format error: marker 400
    // itself is allowed.
    throughMarker400.resize(throughMarker400.size() - std::string(" */\n").size());
    const struct {
        const char* name;
        std::string file;
        int result;
        int lastLoaded;  // entries 1..lastLoaded hold "Text n"
    } cases[] = {
        {"empty file", "", kSpracheFormatfehler, 0},
        {"no end line", "1\nText 1\n2\nText 2\n3\nText 3\n", kSpracheFormatfehler, 2},
        {"end after marker 1", "1\n*/\n", kSpracheGeladen, 0},
        {"marker 1 on line 200", lines(199, "header") + numberedFile(2, ""), kSpracheGeladen, 2},
        {"marker 1 on line 201", lines(200, "header") + numberedFile(2, ""), kSpracheFormatfehler, 0},
        {"text 1 of 49 lines", "1\n" + lines(49, "a") + "2\n*/\n", kSpracheGeladen, 0},
        {"text 1 of 50 lines", "1\n" + lines(50, "a") + "2\n*/\n", kSpracheFormatfehler, 0},
        {"text 2 of 18 lines", "1\nText 1\n2\n" + lines(18, "x") + "3\n*/\n", kSpracheGeladen, 1},
        {"text 2 of 19 lines", "1\nText 1\n2\n" + lines(19, "x") + "3\n*/\n", kSpracheFormatfehler, 1},
        {"399 entries", numberedFile(399), kSpracheGeladen, 399},
        {"a 400th entry", throughMarker400 + "Text\n401\n*/\n", kSpracheZuVieleTexte, 399},
        {"end of file after marker 400", throughMarker400, kSpracheFormatfehler, 399},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LanguageTexts tb;
        EXPECT_EQ(sprachetexte(tb, c.file), c.result);
        for (int n = 1; n <= c.lastLoaded; ++n) EXPECT_EQ(tb.entry(n), "Text " + std::to_string(n));
        // rfind with position 0 tests only the start of the string. The entry after the last
        // loaded one may hold something else, as in the case of 49 lines of "a", but no "Text n".
        // With 399 entries this asks for number 400, which the reader does not fill.
        EXPECT_EQ(tb.entry(c.lastLoaded + 1).rfind("Text", 0), std::string::npos);
    }
}

// Text 1 using all its 49 lines takes nothing from the 18 of text 2. Each line adds a letter and a
// line feed, and the last line feed is trimmed: 49 * 2 - 1 = 97 and 18 * 2 - 1 = 35 characters.
TEST(LanguageFileFormat, BudgetCountsLinesOfEachText) {
    LanguageTexts tb;
    ASSERT_EQ(sprachetexte(tb, "1\n" + lines(49, "a") + "2\n" + lines(18, "b") + "3\n*/\n"), kSpracheGeladen);
    EXPECT_EQ(tb.entry(1).size(), 49u * 2 - 1);
    EXPECT_EQ(tb.entry(2).size(), 18u * 2 - 1);
}

// Loading does not clear the table first. The second file ends at marker 3, which stores nothing,
// so entries 3 to 5 remain from the first file.
TEST(LanguageFileFormat, ASecondFileReplacesOnlyItsOwnEntries) {
    LanguageTexts tb;
    ASSERT_EQ(sprachetexte(tb, numberedFile(5)), kSpracheGeladen);
    ASSERT_EQ(sprachetexte(tb, "1\nNeu 1\n2\nNeu 2\n3\n*/\n"), kSpracheGeladen);
    EXPECT_EQ(tb.entry(1), "Neu 1");
    EXPECT_EQ(tb.entry(2), "Neu 2");
    EXPECT_EQ(tb.entry(3), "Text 3");
    EXPECT_EQ(tb.entry(5), "Text 5");
}

TEST(LanguageFileFormat, SingleCharacterEntryLeavesTheBuiltinText) {
    LanguageTexts tb;
    std::string file = "1\nA\n";
    // Numbers cannot be skipped, since only the next number counts as a marker; so entries 2 to
    // 190 have to be filled to reach 191.
    for (int n = 2; n <= 191; ++n) file += std::to_string(n) + "\n" + (n == 191 ? "!" : "xy") + "\n";
    file += "192\n*/\n";
    ASSERT_EQ(sprachetexte(tb, file), kSpracheGeladen);
    EXPECT_EQ(tb.entry(191), "!");
    // A translation is used from two characters on. "!" in entry 191 has one, so the built-in text
    // 1152 appears; the same call with entry 190 returns "xy".
    EXPECT_EQ(sprachtext(tb, 1, 1152, 191, 250), "Achtung !");
    EXPECT_EQ(sprachtext(tb, 1, 1152, 190, 250), "xy");
}

// The writer has to undo what the reader trims. It puts a blank before each text line because the
// reader takes one away, which is why " Vb" is written with two. Trailing line feeds need three
// more than the text has: "zwei am Ende" with two must be written with five. An empty text is
// written as its marker alone.
TEST(LanguageFileFormat, AWrittenFileReadsBackExactly) {
    LanguageTexts tb;
    const std::vector<std::string> texts = {"Datei",
                                            "",
                                            " Vb ungeeignet ! ",
                                            "Zwei\nZeilen",
                                            "Leerzeile am Ende\n",
                                            "zwei am Ende\n\n",
                                            "\n\n Absatz davor",
                                            "ä ö ü ß",
                                            "x"};
    for (std::size_t i = 0; i < texts.size(); ++i) tb.setEntry(int32_t(i + 1), texts[i]);
    const std::string file = formatLanguageFile(tb, int32_t(texts.size()), "Kopf\nzweite Kopfzeile");
    EXPECT_EQ(file.rfind("Kopf\nzweite Kopfzeile\n1.\n Datei\n2.\n3.\n  Vb ungeeignet ! \n", 0), 0u) << file;
    LanguageTexts back;
    ASSERT_EQ(sprachetexte(back, file), kSpracheGeladen) << file;
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(back.entry(int32_t(i + 1)), texts[i]) << i + 1;
    EXPECT_EQ(back.entry(int32_t(texts.size() + 1)), "");
}

// The invalid sequences each break another rule: a Windows-1252 byte inside plain text, a cut
// sequence, an overlong form, a surrogate, a code point above U+10FFFF and a lone continuation
// byte.
TEST(Encoding, Utf8ValidityAndWindows1252Conversion) {
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"K\xC3\xB6rper", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"K\xF6rper", false},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    }
    // Byte 81 has no character in Windows-1252. It is mapped to the code point of the same number,
    // so the conversion has a result for it and does not fail.
    EXPECT_EQ(windows1252ToUtf8("K\xF6rper \x80 \x84\x93 \xDF\xFF \x81"),
              "K\xC3\xB6rper \xE2\x82\xAC \xE2\x80\x9E\xE2\x80\x9C \xC3\x9F\xC3\xBF \xC2\x81");
    // The text is converted only if it is not valid UTF-8; the next check passes the same word as
    // UTF-8 and expects it unchanged. The literals are split before the "e" because a hex escape
    // would otherwise take it as a further digit.
    EXPECT_EQ(languageFileText("Gr\xFC\xDF"
                               "e"),
              "Gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_EQ(languageFileText("Gr\xC3\xBC\xC3\x9F"
                               "e"),
              "Gr\xC3\xBC\xC3\x9F"
              "e");
    // The byte order mark must be removed, or a marker on the first line would not be recognised.
    EXPECT_EQ(languageFileText("\xEF\xBB\xBF"
                               "1\n"),
              "1\n");
}

// Gives each test its own folder tree, named after the test: verzeichnis receives cw.lan, other
// holds the files to be chosen. The tree is removed before as well as after a test, so files left
// by an aborted run cannot influence the next one.
class LanguageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(::testing::TempDir()) / (std::string("lc_lan_") + info->name());
        fs::remove_all(root);
        verzeichnis = root / "prog";
        other = root / "languages";
        fs::create_directories(verzeichnis);
        fs::create_directories(other);
    }
    void TearDown() override { fs::remove_all(root); }

    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next call reads it. Binary mode keeps line ends as given.
    static void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // A file that cannot be opened reads as an empty string.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static ino_t inode(const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    fs::path root, verzeichnis, other;
    LanguageTexts tb;
};

TEST_F(LanguageFiles, LoadedFileIsCopiedWholeToCwLan) {
    // Longer than any fixed copy limit: the copy must not be cut.
    std::string file = "Header\n1\n";
    // 48 lines stay below the 49 that text 1 may have, so the file is large and still loads.
    for (int i = 0; i < 48; ++i) file += std::string(190, 'a' + i % 26) + "\n";
    file += "2\nK\xF6rper\n3\n*/\n";
    for (int i = 0; i < 400; ++i) file += "stale-looking trailing bytes after the end line\n";
    ASSERT_GT(file.size(), 25000u);
    write(other / "english.lan", file);

    EXPECT_EQ(spracheladen(tb, other / "english.lan", verzeichnis), kSpracheGeladen);
    EXPECT_EQ(tb.entry(2), "K\xC3\xB6rper");        // converted from Windows-1252
    EXPECT_EQ(read(verzeichnis / "cw.lan"), file);  // copied byte for byte

    // The copy holds the original bytes and not the converted text, so loading it must go through
    // the same conversion and give equal entries.
    LanguageTexts again;
    EXPECT_EQ(spracheladen(again, verzeichnis / "cw.lan", verzeichnis), kSpracheGeladen);
    EXPECT_EQ(again.entry(1), tb.entry(1));
    EXPECT_EQ(again.entry(2), tb.entry(2));
}

// The old copy is longer than the new file; without truncation its remaining entries would follow
// the new end line.
TEST_F(LanguageFiles, ShorterFileReplacesALongerCopy) {
    write(verzeichnis / "cw.lan", numberedFile(50));
    write(other / "short.lan", numberedFile(2));
    EXPECT_EQ(spracheladen(tb, other / "short.lan", verzeichnis), kSpracheGeladen);
    EXPECT_EQ(read(verzeichnis / "cw.lan"), numberedFile(2));
}

// The second call names the same file through an extra ".", so comparing the paths as strings
// would not recognise it. An unchanged inode shows that no new file was put in its place.
TEST_F(LanguageFiles, CwLanItselfIsLoadedButNotCopiedOntoItself) {
    write(verzeichnis / "cw.lan", numberedFile(3));
    const ino_t before = inode(verzeichnis / "cw.lan");
    EXPECT_EQ(spracheladen(tb, verzeichnis / "cw.lan", verzeichnis), kSpracheGeladen);
    EXPECT_EQ(spracheladen(tb, verzeichnis / "." / "cw.lan", verzeichnis), kSpracheGeladen);
    EXPECT_EQ(inode(verzeichnis / "cw.lan"), before);
    EXPECT_EQ(tb.entry(3), "Text 3");
}

TEST_F(LanguageFiles, FailuresAndWhatTheyLeave) {
    EXPECT_EQ(spracheladen(tb, other / "missing.lan", verzeichnis), kSpracheNichtLesbar);
    EXPECT_EQ(spracheladen(tb, other, verzeichnis), kSpracheNichtLesbar);  // a folder

    write(other / "broken.lan", "1\nText 1\n2\nText 2\n");
    EXPECT_EQ(spracheladen(tb, other / "broken.lan", verzeichnis), kSpracheFormatfehler);
    EXPECT_EQ(tb.entry(1), "Text 1");
    // The copy is made only after a successful load, so a broken file cannot become the one that
    // start-up reads, even though its first entry is already in the table.
    EXPECT_FALSE(fs::exists(verzeichnis / "cw.lan"));

    // The texts load, but the copy cannot be written: -1, entries kept.
    write(other / "good.lan", numberedFile(2));
    EXPECT_EQ(spracheladen(tb, other / "good.lan", root / "no such folder"), kSpracheNichtLesbar);
    EXPECT_EQ(tb.entry(2), "Text 2");
}

// The return value is the flag itself: a missing and a broken cw.lan both give 0, and only a
// complete load gives 1.
TEST_F(LanguageFiles, StartUpFlagFollowsTheLoadOfCwLan) {
    EXPECT_EQ(sprachestart(tb, verzeichnis), 0);
    write(verzeichnis / "cw.lan", "1\nText 1\n");  // no end line
    EXPECT_EQ(sprachestart(tb, verzeichnis), 0);
    write(verzeichnis / "cw.lan", numberedFile(2));
    EXPECT_EQ(sprachestart(tb, verzeichnis), 1);
    EXPECT_EQ(tb.entry(2), "Text 2");
}

// The three outcomes treat the flag differently: success sets it, an unreadable file clears it,
// and a format error leaves it as it was. The document name changes only on success and is the
// path of the language file with the extension pdf.
TEST_F(LanguageFiles, LanguageCommandSetsFlagAndHelpDocument) {
    write(other / "english.lan", numberedFile(2));
    write(other / "broken.lan", "1\nText 1\n");
    const struct {
        const char* file;
        uint8_t flagBefore;
        int result;
        uint8_t flagAfter;
        bool namesDocument;
    } cases[] = {
        {"english.lan", 0, kSpracheGeladen, 1, true},      {"english.lan", 1, kSpracheGeladen, 1, true},
        {"missing.lan", 1, kSpracheNichtLesbar, 0, false}, {"broken.lan", 1, kSpracheFormatfehler, 1, false},
        {"broken.lan", 0, kSpracheFormatfehler, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " flag " + std::to_string(c.flagBefore));
        uint8_t flag = c.flagBefore;
        std::string SprachName = "before";
        EXPECT_EQ(sprachewaehlen(tb, other / c.file, verzeichnis, flag, SprachName), c.result);
        EXPECT_EQ(flag, c.flagAfter);
        EXPECT_EQ(SprachName, c.namesDocument ? (other / "english.pdf").string() : "before");
    }
}

}  // namespace
}  // namespace lc
