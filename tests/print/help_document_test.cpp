// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer command file cwadobe.wri: kept, re-pointed to a new document,
// written anew for a viewer found on PATH, or deleted when none is found.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "print/help_document.h"
#include "tests/support/temp_dir.h"

namespace lc {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

// Gives each test a scratch folder with a bin folder standing in for PATH and a program folder
// that holds the viewer command file. The tests write a command file, place fake viewers and
// documents, and call adobe with the folder, the wanted document and a search path. They then
// compare its return value, the two strings it updates and the bytes left in the file. The last
// two tests check the splitting and reading of the command line on their own.
class HelpDocument : public ::testing::Test {
protected:
    HelpDocument() {
        std::filesystem::create_directories(bin());
        std::filesystem::create_directories(folder());
    }
    std::filesystem::path bin() const { return dir_ / "bin"; }
    // The blank in this name puts one into the default document's path, so the command line has to
    // cope with it.
    std::filesystem::path folder() const { return dir_ / "program folder"; }
    std::filesystem::path commandFile() const { return folder() / kViewerCommandFile; }
    // The fixture does not create this document; adobe still falls back to its path.
    std::string defaultDocument() const { return (folder() / kHelpDocument).string(); }

    // The content does not matter because no test starts the program. The mode bits decide whether
    // the search may take it.
    std::filesystem::path program(const std::string& name, bool executable = true) const {
        const std::filesystem::path p = bin() / name;
        writeAll(p, "#!/bin/sh\n");
        ::chmod(p.c_str(), executable ? 0755 : 0644);
        return p;
    }
    std::string document(const std::string& name) const {
        const std::filesystem::path p = dir_ / name;
        writeAll(p, "%PDF-1.4\n");
        return p.string();
    }

    // The members are built before the constructor's body runs, so bin() and folder() already have
    // a folder to stand in.
    TempDir dir_{"lc-help"};
    std::string cadobe;
};

TEST_F(HelpDocument, CommandFileThatNamesTheDocumentIsKept) {
    const std::string doc = document("english.pdf");
    const std::string content = "/opt/viewer/bin/view " + doc;
    writeAll(commandFile(), content);
    std::string SprachName = doc;
    // The bin folder is empty, so a search for a viewer would end in -1; the 0 shows that the
    // stored command was accepted.
    EXPECT_EQ(adobe(folder(), SprachName, cadobe, bin().string()), 0);
    EXPECT_EQ(readAll(commandFile()), content);
    EXPECT_EQ(cadobe, content);
    EXPECT_EQ(SprachName, doc);
}

TEST_F(HelpDocument, WithoutALanguageAnyCommandFileIsUsedAsItStands) {
    writeAll(commandFile(), "whatever is in it");
    std::string SprachName;
    EXPECT_EQ(adobe(folder(), SprachName, cadobe, ""), 0);
    EXPECT_EQ(readAll(commandFile()), "whatever is in it");
    EXPECT_TRUE(SprachName.empty());
}

TEST_F(HelpDocument, CommandFileIsPointedToTheNewDocument) {
    const std::filesystem::path viewer = program("my viewer");  // a blank in the viewer's path
    // The stored line ends in a zero byte, which must not become part of the old document's name
    // when the line is taken apart.
    writeAll(commandFile(), viewer.string() + " " + defaultDocument() + std::string(1, '\0'));
    std::string SprachName = document("manual in english.pdf");
    // The search path is empty, so the viewer can come only from the stored line; just the
    // document after it is exchanged.
    EXPECT_EQ(adobe(folder(), SprachName, cadobe, ""), 0);
    // Written without a terminating zero.
    EXPECT_EQ(readAll(commandFile()), viewer.string() + " " + SprachName);
    EXPECT_EQ(cadobe, viewer.string() + " " + SprachName);
}

TEST_F(HelpDocument, ViewerOnPathWrittenAnew) {
    const std::filesystem::path evince = program("evince");
    std::string SprachName;
    EXPECT_EQ(adobe(folder(), SprachName, cadobe, bin().string()), 0);
    EXPECT_EQ(SprachName, defaultDocument());
    // A command written anew ends in a zero byte, unlike one that was re-pointed.
    EXPECT_EQ(readAll(commandFile()), evince.string() + " " + defaultDocument() + std::string(1, '\0'));

    // The desktop's opener goes before every viewer; a document that is not
    // there gives the default one; a command file naming another viewer
    // without a document to point to is searched anew.
    const std::filesystem::path opener = program("xdg-open");
    writeAll(commandFile(), "broken");
    SprachName = (dir_ / "missing.pdf").string();
    // The missing folder and the empty entry between the colons must be passed over before bin is
    // reached. evince still lies there too, so the result also shows the order of preference.
    EXPECT_EQ(adobe(folder(), SprachName, cadobe, "/nonexistent::" + bin().string()), 0);
    EXPECT_EQ(SprachName, defaultDocument());
    EXPECT_EQ(cadobe, opener.string() + " " + defaultDocument());
}

TEST_F(HelpDocument, NoViewerFoundDeletesTheCommandFile) {
    // The file is there under a known viewer name, but with mode 0644 the search must pass it by.
    program("evince", false);  // not executable
    writeAll(commandFile(), "noviewer");
    std::string SprachName = document("english.pdf");
    EXPECT_EQ(adobe(folder(), SprachName, cadobe, bin().string()), -1);
    EXPECT_FALSE(std::filesystem::exists(commandFile()));
    SprachName.clear();
    // The command file is already gone at this second call. Even on failure the caller gets the
    // default document's name.
    EXPECT_EQ(adobe(folder(), SprachName, cadobe, ""), -1);
    EXPECT_EQ(SprachName, defaultDocument());
}

// A blank may lie in the viewer's path as well as in the document's, so the line can be cut
// neither at its first nor at its last blank. A line without a document gives no command.
TEST_F(HelpDocument, CommandLineSplitsAfterTheViewer) {
    const std::filesystem::path viewer = program("pdf viewer");
    struct Case {
        std::string line;
        std::optional<ViewerCommand> expected;
    } cases[] = {
        {"/usr/bin/evince /home/u/cw.pdf", ViewerCommand{"/usr/bin/evince", "/home/u/cw.pdf"}},
        {"/usr/bin/evince /home/u/my docs/cw.pdf", ViewerCommand{"/usr/bin/evince", "/home/u/my docs/cw.pdf"}},
        {viewer.string() + " /a b/c.pdf", ViewerCommand{viewer.string(), "/a b/c.pdf"}},
        {"nodocument", std::nullopt},
        {"/usr/bin/evince ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ViewerCommand> got = splitViewerCommand(c.line);
        // Stops here on a mismatch, since the comparisons below read c.expected, which must then
        // hold a value.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.line;
        if (got) {
            EXPECT_EQ(got->viewer, c.expected->viewer) << c.line;
            EXPECT_EQ(got->document, c.expected->document) << c.line;
        }
    }
}

TEST_F(HelpDocument, CommandFileReadUpToItsZeroByteAndLimited) {
    // The explicit length keeps the zero byte in the middle, where a string built from the pointer
    // alone would end. It counts 22 characters of command, the newline, the zero, 7 of garbage and
    // the literal's own end, 32 in all. The newline has to go from the result as well.
    writeAll(commandFile(), std::string("/usr/bin/evince /x.pdf\n\0garbage", 32));
    std::string line;
    ASSERT_TRUE(readViewerCommand(commandFile(), line));
    EXPECT_EQ(line, "/usr/bin/evince /x.pdf");
    // One byte above the limit: the file is refused as a whole, not cut to size.
    writeAll(commandFile(), std::string(kMaxViewerCommandBytes + 1, 'x'));
    EXPECT_FALSE(readViewerCommand(commandFile(), line));
    EXPECT_FALSE(readViewerCommand(folder() / "none", line));
}

}  // namespace
}  // namespace lc
