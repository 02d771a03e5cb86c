// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/cli_options.h"
#include "tools/cli/batch_manifest.h"

#include <gtest/gtest.h>

namespace lc::cli {
namespace {

// Feeds argument lists to parseOptions and checks the Options it returns, or the UsageError it
// throws for a list it refuses. The parse helper only turns a brace list into the vector of
// strings that parseOptions takes; tables that already hold such vectors call parseOptions
// directly. No command is run on the result, so paths such as m.cor are just text here. The last
// test covers the cell splitting and quoting that batch manifests are read with.
Options parse(std::initializer_list<const char*> args) {
    return parseOptions(std::vector<std::string>(args.begin(), args.end()));
}

// Options that take a word are stored as numbers, so this test fixes the numbering as well as the
// parsing: auto2 gives kind 2, while average, auto, top and hanning each give 1 in their own
// field.
TEST(CliOptions, MeasureTakesEveryOption) {
    Options o = parse({"measure",
                       "--source",
                       "sim:42",
                       "--sections",
                       "100:1200,50.5:1400",
                       "--kind",
                       "auto2",
                       "--passes",
                       "64",
                       "--sampling",
                       "8000",
                       "--combine",
                       "average",
                       "--suppression",
                       "auto",
                       "--curve",
                       "top",
                       "--window",
                       "hanning",
                       "--band",
                       "100-900",
                       "--exclude",
                       "50-60",
                       "--exclude",
                       "200-210",
                       "--auto-filter",
                       "--dir",
                       "/tmp/x",
                       "--out",
                       "a.cor",
                       "--json"});
    EXPECT_EQ(o.measure.source.kind, SourceKind::Simulation);
    EXPECT_EQ(o.measure.source.seed, 42u);
    // ASSERT rather than EXPECT, because the next lines index the second section and must not run
    // on a shorter list.
    ASSERT_EQ(o.evaluation.sections.size(), 2u);
    // A section is written length:velocity, so 50.5:1400 is 50.5 m at 1400 m/s.
    EXPECT_FLOAT_EQ(o.evaluation.sections[1].length_m, 50.5f);
    EXPECT_FLOAT_EQ(o.evaluation.sections[1].velocity_mps, 1400.0f);
    EXPECT_EQ(o.evaluation.kind, 2);
    EXPECT_EQ(o.measure.passes, 64);
    EXPECT_EQ(o.measure.samplingHz, 8000.0f);
    EXPECT_EQ(o.measure.combine, 1);
    EXPECT_EQ(o.measure.suppression, 1);
    EXPECT_EQ(o.evaluation.curve, 1);
    EXPECT_EQ(o.evaluation.window, 1);
    ASSERT_TRUE(o.evaluation.band);
    EXPECT_FLOAT_EQ(o.evaluation.band->high_hz, 900.0f);
    // Repeated --exclude options add up, unlike --passes, where a later one replaces the earlier.
    EXPECT_EQ(o.evaluation.excluded.size(), 2u);
    EXPECT_TRUE(o.evaluation.autoFilter);
    EXPECT_EQ(o.dir, "/tmp/x");
    EXPECT_EQ(o.out, "a.cor");
    EXPECT_TRUE(o.json);
}

TEST(CliOptions, DefaultsAreANewSimulatedRunWithoutSuppression) {
    Options o = parse({"measure"});
    EXPECT_EQ(o.measure.source.kind, SourceKind::Simulation);
    // The seed is optional: without sim:<number> it stays unset, which is not the same as a seed
    // of 0.
    EXPECT_FALSE(o.measure.source.seed);
    EXPECT_EQ(o.measure.passes, 16);
    // 2 stands for suppression off; the word auto gives 1 in the test above.
    EXPECT_EQ(o.measure.suppression, 2);
    EXPECT_FALSE(o.measure.samplingHz);
    EXPECT_FALSE(o.json);
}

TEST(CliOptions, SourcesAndFileCommands) {
    EXPECT_EQ(parse({"measure", "--source", "wav:/a/b.wav"}).measure.source.wavPath, "/a/b.wav");
    EXPECT_EQ(parse({"measure", "--source", "board"}).measure.source.kind, SourceKind::Board);
    EXPECT_EQ(parse({"evaluate", "m.cor", "--band", "10-20"}).file, "m.cor");
    EXPECT_EQ(parse({"export", "m.cor", "--csv", "o.csv"}).csv, "o.csv");
    // Everything after the word device is kept as it came, options included: get, A, B, --port and
    // 2 make five. The device command reads them itself.
    EXPECT_EQ(parse({"device", "get", "A", "B", "--port", "2"}).rest.size(), 5u);
}

TEST(CliOptions, BatchAndAllPasses) {
    Options o = parse({"batch", "m.csv", "--jobs", "8", "--dir", "/p", "--out-dir", "/o", "--csv", "r.csv"});
    EXPECT_EQ(o.command, "batch");
    EXPECT_EQ(o.file, "m.csv");
    EXPECT_EQ(o.jobs, 8);
    EXPECT_EQ(o.dir, "/p");
    EXPECT_EQ(o.outDir, "/o");
    EXPECT_EQ(o.csv, "r.csv");
    EXPECT_FALSE(o.json);
    EXPECT_TRUE(parse({"batch", "m.csv", "--json-lines"}).json);
    EXPECT_EQ(parse({"batch", "m.csv"}).jobs, 0);  // one per core

    // The wav source is needed here, since all is refused for the simulation and the board.
    o = parse({"measure", "--passes", "all", "--source", "wav:a.wav"});
    EXPECT_TRUE(o.measure.allPasses);
    // The last of several --passes counts.
    EXPECT_FALSE(parse({"measure", "--source", "wav:a.wav", "--passes", "all", "--passes", "32"}).measure.allPasses);
}

TEST(CliOptions, PrintTakesTheJobAndItsTargets) {
    Options o = parse({"print", "m.cor", "--job", "all", "--pdf", "m.pdf", "--dir", "/tmp/p"});
    EXPECT_EQ(o.file, "m.cor");
    EXPECT_EQ(o.printJob, 5);
    EXPECT_EQ(o.pdf, "m.pdf");
    EXPECT_EQ(o.dir, "/tmp/p");
    // Jobs are numbers too: protocol is 4, all is 5, and 0 when no --job is given. Either
    // --printer or --pdf will do as the target.
    EXPECT_EQ(parse({"print", "m.cor", "--job", "protocol", "--printer", "Office"}).printJob, 4);
    EXPECT_EQ(parse({"print", "m.cor", "--pdf", "m.pdf"}).printJob, 0) << "the current screen by default";
    // The first row spells out its type because the element type of the outer list cannot be
    // deduced from bare inner braces. The rows lack a target, lack the file, name an unknown job,
    // leave --pdf without its value and use an option that print does not take.
    for (std::initializer_list<const char*> bad : {
             std::initializer_list<const char*>{"print", "m.cor"},
             {"print", "--pdf", "m.pdf"},
             {"print", "m.cor", "--job", "everything", "--pdf", "m.pdf"},
             {"print", "m.cor", "--pdf"},
             {"print", "m.cor", "--pdf", "m.pdf", "--sections", "100:1200"},
         })
        EXPECT_THROW(parse(bad), UsageError);
}

TEST(CliOptions, BadArgumentsAreUsageErrors) {
    // Only the exception's type is checked, so a row should hold a single fault: with a second one
    // it would still pass after the check it stands for was lost. The size in the last row is 1400
    // s * 768000 Hz * 4 bytes = 4,300,800,000, just over the 4,294,967,295 that a 32-bit size
    // field can hold.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"measure", "--sections", "0.5:1200"},  // below 1 m
        {"measure", "--sections", "100:2500"},  // above 2000 m/s
        {"measure", "--sections", "1:200,2:200,3:200,4:200"},
        {"measure", "--sections", "100"},
        {"measure", "--sections", "abc:1200"},
        {"measure", "--band", "900-100"},
        {"measure", "--band", "100"},
        {"measure", "--passes", "0"},
        {"measure", "--passes", "2.5"},
        {"measure", "--kind", "sideways"},
        {"measure", "--source", "tape"},
        {"measure", "--source", "sim:x"},
        {"measure", "--sampling", "5"},
        {"measure", "--sampling", "100"},  // below what the window's dialog keeps
        {"measure", "--sampling", "20000"},
        {"measure", "--json", "extra"},
        {"measure", "--out"},
        {"evaluate"},
        {"evaluate", "a.cor", "--source", "sim"},  // a measure option
        {"evaluate", "a.cor", "b.cor"},
        {"info", "a.cor", "--band", "1-2"},
        {"export", "a.cor"},
        {"measure", "--passes", "all"},  // the simulation has no last block
        {"measure", "--source", "board", "--passes", "all"},
        {"batch"},
        {"batch", "m.csv", "--jobs", "0"},
        {"batch", "m.csv", "--jobs", "1.5"},
        {"batch", "m.csv", "--json-lines", "--csv", "out.csv"},
        {"batch", "m.csv", "--sections", "100:1200"},  // rows carry their own settings
        {"evaluate", "a.cor", "--passes", "all"},
        // 4.3 GB: more than a WAV file holds, found before the card is opened.
        {"record", "--source", "alsa:card", "--seconds", "1400", "--rate", "768000", "out.wav"},
    };
    for (const auto& args : bad) EXPECT_THROW(parseOptions(args), UsageError) << ::testing::PrintToString(args);
    std::vector<std::string> tenBands{"measure"};
    // Gives 0-5, 10-15 and so on up to 90-95. Each range rises and none overlap, so what is left
    // to refuse is their number; two ranges are accepted in the first test.
    for (int i = 0; i < 10; ++i) {
        tenBands.push_back("--exclude");
        tenBands.push_back(std::to_string(i * 10) + "-" + std::to_string(i * 10 + 5));
    }
    EXPECT_THROW(parseOptions(tenBands), UsageError);
}

}  // namespace
}  // namespace lc::cli

namespace lc::cli {
namespace {

// Splits each line, then quotes the cells with csvCell, joins them and splits again. The cells are
// compared, not the text, so csvCell is free to quote differently from the original line.
TEST(BatchManifestCells, QuotedCellsAndTheirWayBack) {
    struct Case {
        const char* line;
        std::vector<std::string> cells;
    };
    // Inside quotes a comma belongs to the cell and a doubled quote stands for one. An empty line
    // is one empty cell, not an empty list.
    const Case cases[] = {
        {"a.wav,150:1260", {"a.wav", "150:1260"}},
        {"\"a,b.wav\",,x", {"a,b.wav", "", "x"}},
        {"\"say \"\"hi\"\"\",1", {"say \"hi\"", "1"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitCsvLine(c.line), c.cells) << c.line;
        std::string joined;
        // A comma is added only once joined holds text, so a row of several cells needs a first
        // cell that is not empty, as the rows here have.
        for (const auto& cell : c.cells) joined += (joined.empty() ? "" : ",") + csvCell(cell);
        EXPECT_EQ(splitCsvLine(joined), c.cells) << joined;
    }
}

}  // namespace
}  // namespace lc::cli
