// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/program_state.h"
#include "dialogs/velocity_tables.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

// 171 lines of a table file, material-major.
std::string tableText(const VelocityTable& t, const char* eol = "\n") {
    std::string s;
    for (int m = 0; m < kMaterialCount; ++m)
        for (int d = 0; d < kDiameterCount; ++d) s += (t[m][d] ? std::to_string(t[m][d]) : "") + eol;
    return s;
}

// Compares whole rows, with the first and last entries kept in each row beside the velocities. A
// table that was read is equal only if the reader worked these out too, since the file does not
// hold them.
bool sameTable(const VelocityTable& a, const VelocityTable& b) { return std::memcmp(a, b, sizeof(VelocityTable)) == 0; }

// The first/last entries of the built-in rows are where the values are.
TEST(VelocityTables, BuiltinRangesMatchTheirValues) {
    for (int m = 0; m < kMaterialCount; ++m) {
        SCOPED_TRACE(m);
        const auto& row = kBuiltinVelocityTable[m];
        // -1 means that no value was seen yet; Guss begins with three empty diameters, so its
        // first becomes 3.
        int first = -1, last = -1;
        for (int d = 0; d < kDiameterCount; ++d)
            if (row[d] != 0) {
                if (first < 0) first = d;
                last = d;
            }
        EXPECT_EQ(row[kFirstValueEntry], first);
        EXPECT_EQ(row[kLastValueEntry], last);
    }
    ProgramState st;
    setBuiltinVelocityTable(st);
    EXPECT_TRUE(sameTable(st.ivmat, kBuiltinVelocityTable));
    EXPECT_EQ(st.idn[0], 20);
    EXPECT_EQ(st.idn[8], 125);
    EXPECT_EQ(st.idn[18], 1000);
    EXPECT_EQ(st.namvschall[0], "Guss");
    EXPECT_EQ(st.namvschall[7], "Beton");
    EXPECT_EQ(st.namvschall[9], "D N  [mm]");
}

TEST(VelocityTables, WriteAndReadBackBothTables) {
    test::TempDir dir;
    auto st = std::make_unique<ProgramState>();
    setBuiltinVelocityTable(*st);
    const auto path = dir / kStandardVelocityFile;
    // The second argument is 1 to write and 0 to read, the third 0 for ivmat and 1 for ivmatind.
    ASSERT_EQ(ladspeichvschall(*st, 1, 0, path), kVschallOk);
    const std::string text = test::readAll(path);
    EXPECT_EQ(text, tableText(kBuiltinVelocityTable));
    // Three empty lines for the Guss diameters below DN 40, then its first value.
    EXPECT_EQ(text.substr(0, 12), "\n\n\n1440\n1410");

    // The standard file read into the individual table gives the same table.
    ASSERT_EQ(ladspeichvschall(*st, 0, 1, path), kVschallOk);
    EXPECT_TRUE(sameTable(st->ivmatind, kBuiltinVelocityTable));

    st->ivmatind[3][5] = 0;
    st->ivmatind[8][18] = 2000;
    const auto individual = dir / kIndividualVelocityFile;
    ASSERT_EQ(ladspeichvschall(*st, 1, 1, individual), kVschallOk);
    VelocityTable edited;
    std::memcpy(edited, st->ivmatind, sizeof edited);
    // Cleared so that the values checked below can only come from the file.
    std::memset(st->ivmatind, 0, sizeof st->ivmatind);
    ASSERT_EQ(ladspeichvschall(*st, 0, 1, individual), kVschallOk);
    EXPECT_EQ(st->ivmatind[3][5], 0);
    EXPECT_EQ(st->ivmatind[8][18], 2000);
    // A gap counts its empty lines before the last value: PVC 2..11 without 5.
    EXPECT_EQ(st->ivmatind[3][kFirstValueEntry], 3);
    EXPECT_EQ(st->ivmatind[3][kLastValueEntry], 11);
    // Only the diameters are compared: edited still has 2 as its first entry, so sameTable would
    // fail.
    for (int d = 0; d < kDiameterCount; ++d) EXPECT_EQ(st->ivmatind[3][d], edited[3][d]);
    EXPECT_TRUE(sameTable(st->ivmat, kBuiltinVelocityTable));  // the other table is untouched
}

TEST(VelocityTables, TolerantReading) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Only the 171 lines of the table count: the "abc" and the ten digits put behind them below
    // would be refused inside it.
    const std::string plain = tableText(kBuiltinVelocityTable);
    const Case cases[] = {
        {"DOS line ends", tableText(kBuiltinVelocityTable, "\r\n")},
        {"last line without line feed", plain.substr(0, plain.size() - 1)},
        {"stale lines after the table", plain + "999\nabc\n1234567890\n"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, so that a table read before cannot pass for this one.
        ProgramState st;
        test::writeAll(dir / "t.dat", c.text);
        ASSERT_EQ(ladspeichvschall(st, 0, 0, dir / "t.dat"), kVschallOk);
        EXPECT_TRUE(sameTable(st.ivmat, kBuiltinVelocityTable));
    }
}

// A "0" line holds no velocity: it reads like an empty line, so writing the
// table and reading it again keeps every material's first and last diameter.
TEST(VelocityTables, ZeroLinesSurviveAWriteAndRead) {
    std::string text = tableText(kBuiltinVelocityTable);
    // The first character is the line feed of an empty line, so putting "0\n" in its place keeps
    // the number of lines.
    text.replace(0, 1, "0\n");                     // Guss DN 20
    text.replace(text.find("900\n") + 4, 0, "0");  // Guss DN 600, after its last value
    test::TempDir dir;
    ProgramState st;
    test::writeAll(dir / "null.dat", text);
    ASSERT_EQ(ladspeichvschall(st, 0, 0, dir / "null.dat"), kVschallOk);
    VelocityTable first;
    std::memcpy(first, st.ivmat, sizeof first);
    // Had a 0 counted as a value, the first entry of Guss would be 0 instead of 3 and its last one
    // too high.
    EXPECT_TRUE(sameTable(first, kBuiltinVelocityTable));
    ASSERT_EQ(ladspeichvschall(st, 1, 0, dir / "again.dat"), kVschallOk);
    std::memset(st.ivmat, 0, sizeof st.ivmat);
    ASSERT_EQ(ladspeichvschall(st, 0, 0, dir / "again.dat"), kVschallOk);
    EXPECT_TRUE(sameTable(st.ivmat, first));
}

TEST(VelocityTables, DamagedTablesAreRefusedAndChangeNothing) {
    const std::string plain = tableText(kBuiltinVelocityTable);
    auto replaceFirstValue = [&](const std::string& with) {
        // Offset 3 lies behind the three empty lines, and 4 is the length of "1440". The other
        // lines stay, so only the new text can cause the refusal.
        std::string s = plain;
        return s.replace(3, 4, with);  // "1440" of Guss DN 40
    };
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"one line missing", plain.substr(0, plain.size() - 5)},  // "400\n" and the line before
        {"only 170 lines", std::string(170, '\n')},
        {"text in a line", replaceFirstValue("14a0")},
        {"negative velocity", replaceFirstValue("-144")},
        {"line longer than a table line", replaceFirstValue("1440000")},
        {"blanks only", replaceFirstValue("    ")},
        {"binary content", std::string(2000, '\x01')},
    };
    test::TempDir dir;
    ProgramState st;
    setBuiltinVelocityTable(st);
    // The built-in table has no value here, so falling back to that table would be noticed as well
    // as a partly read file.
    st.ivmat[0][0] = 1234;
    VelocityTable before;
    std::memcpy(before, st.ivmat, sizeof before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeAll(dir / "t.dat", c.text);
        EXPECT_EQ(ladspeichvschall(st, 0, 0, dir / "t.dat"), kVschallDamaged);
        EXPECT_TRUE(sameTable(st.ivmat, before));
    }
    EXPECT_EQ(ladspeichvschall(st, 0, 0, dir / "fehlt.dat"), kVschallCannotOpen);
    EXPECT_EQ(ladspeichvschall(st, 0, 0, dir.path()), kVschallCannotOpen);
    EXPECT_TRUE(sameTable(st.ivmat, before));
}

TEST(VelocityTables, WritingRefusesEntriesNoLineCanHoldAndReportsFailures) {
    test::TempDir dir;
    ProgramState st;
    setBuiltinVelocityTable(st);
    const auto path = dir / "t.dat";
    test::writeAll(path, "old");
    // A sign or a seventh digit would make a line that reading refuses.
    for (int32_t bad : {-1, 1000000}) {
        st.ivmat[4][4] = bad;
        EXPECT_EQ(ladspeichvschall(st, 1, 0, path), kVschallBadValue);
        // The entries have to be checked before the file is emptied, or a refusal would cost the
        // user the old table.
        EXPECT_EQ(test::readAll(path), "old");
    }
    // The bad entry must go first, or its refusal would hide the missing folder.
    setBuiltinVelocityTable(st);
    EXPECT_EQ(ladspeichvschall(st, 1, 0, dir / "kein" / "ordner.dat"), kVschallCannotOpen);
}

TEST(VelocityTables, StartUpWritesMissingFilesAndReadsTheStandardTable) {
    test::TempDir dir;
    ProgramState st;
    st.verzeichnis = dir.path().string();
    setBuiltinVelocityTable(st);
    EXPECT_EQ(loadStartVelocityTables(st), kVschallOk);
    EXPECT_EQ(test::readAll(dir / kStandardVelocityFile), tableText(kBuiltinVelocityTable));
    EXPECT_EQ(test::readAll(dir / kIndividualVelocityFile), tableText(kBuiltinVelocityTable));

    // A present standard file is read, not rewritten.
    VelocityTable changed;
    std::memcpy(changed, kBuiltinVelocityTable, sizeof changed);
    changed[0][3] = 1500;
    test::writeAll(dir / kStandardVelocityFile, tableText(changed));
    // With the table emptied, the 1500 must have been read from the file.
    std::memset(st.ivmat, 0, sizeof st.ivmat);
    EXPECT_EQ(loadStartVelocityTables(st), kVschallOk);
    EXPECT_EQ(st.ivmat[0][3], 1500);
    EXPECT_EQ(test::readAll(dir / kStandardVelocityFile), tableText(changed));
}

TEST(VelocityTables, EditingStartsFromTheStandardTableWhenTheIndividualOneIsUnusable) {
    VelocityTable standard, individual;
    std::memcpy(standard, kBuiltinVelocityTable, sizeof standard);
    std::memcpy(individual, kBuiltinVelocityTable, sizeof individual);
    // Different marks in the same cell tell which file a value came from.
    standard[1][1] = 1390;
    individual[1][1] = 1400;
    struct Case {
        const char* name;
        const char* individualFile;  // nullptr: no file
        int32_t expected;
    };
    // Case keeps only a pointer, so this string must live as long as cases.
    const std::string individualText = tableText(individual);
    const Case cases[] = {
        {"individual file present", individualText.c_str(), 1400},
        {"individual file missing", nullptr, 1390},
        {"individual file damaged", "1400\n", 1390},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder each time, or the individual file of the first case would still be there in
        // the second.
        test::TempDir dir;
        ProgramState st;
        st.verzeichnis = dir.path().string();
        test::writeAll(dir / kStandardVelocityFile, tableText(standard));
        if (c.individualFile) test::writeAll(dir / kIndividualVelocityFile, c.individualFile);
        // An unusable individual file is no error here: ivmatind gets the standard table, and the
        // lone 1400 of the damaged file is dropped.
        EXPECT_EQ(loadTablesForEditing(st), kVschallOk);
        EXPECT_EQ(st.ivmat[1][1], 1390);
        EXPECT_EQ(st.ivmatind[1][1], c.expected);
    }
}

}  // namespace
}  // namespace lc
