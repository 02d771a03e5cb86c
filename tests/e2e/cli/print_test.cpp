// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli print: the three jobs of a stored measurement written as PDF
// files without a display, read back with pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/measurement_io.h"
#include "app/startup.h"
#include "tests/e2e/cli/cli_sandbox.h"
#include "view/format.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// Standard output of a poppler tool run on `pdf`; pdftotext writes to it
// when told "-".
std::string popplerOutput(const std::string& tool, const fs::path& pdf) {
    // The prefix test also accepts a tool with options, so "pdftotext -layout" gets the trailing
    // "-" while "pdfinfo" and "pdfimages -list" do not.
    const bool text = tool.rfind("pdftotext", 0) == 0;
    // The single quotes keep a path with blanks together as one argument. The tool's complaints
    // are discarded, so a PDF it cannot read shows up only as missing output.
    const std::string command = tool + " '" + pdf.string() + "'" + (text ? " -" : "") + " 2>/dev/null";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // The count from fread is passed on to append, so a partly filled last buffer adds only
        // the bytes just read.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// Without a "Pages:" line the result is -1, which no expected count equals, so an unreadable PDF
// fails the comparison.
int pageCount(const fs::path& pdf) {
    const std::string info = popplerOutput("pdfinfo", pdf);
    const auto at = info.find("Pages:");
    // Six is the length of "Pages:"; atoi skips the blanks that follow and stops at the end of the
    // number.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Images in the document, one line each after the two heading lines.
int imageCount(const fs::path& pdf) {
    // With the option inside the tool string, the command becomes "pdfimages -list '<pdf>'".
    const std::string list = popplerOutput("pdfimages -list", pdf);
    int lines = 0;
    for (char c : list) lines += c == '\n';
    // Empty output has no lines at all, and the clamp turns 0 - 2 into 0 images.
    return std::max(0, lines - 2);
}

// A 24-bit Windows bitmap of 16 x 8 pixels, a red bar on white.
void writeLogo(const fs::path& path) {
    // 16 pixels of 3 bytes make 48, already a multiple of four as the format demands of a row, so
    // no padding is needed.
    const int w = 16, h = 8, row = 48;
    // 14 bytes of file header and 40 of info header come before the pixels, 54 + 48 * 8 = 438
    // bytes in all. Filling with 0xff makes each pixel white from the start.
    std::string b(54 + row * h, '\xff');
    // Writes the low n bytes of v with the lowest first, whatever the byte order of the machine:
    // 438 at offset 2 becomes b6 01 00 00.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    // A positive height means that the rows are stored from the bottom up.
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(30, 0, 4);
    put(34, row * h, 4);
    // The rest of the info header still holds the 0xff of the fill and must be cleared by hand.
    for (int i = 38; i < 54; ++i) b[size_t(i)] = 0;
    for (int x = 2; x < 14; ++x) {
        // Row 3 counted from the bottom, pixels 2 to 13, each stored as blue, green, red. The
        // first one starts at 54 + 144 + 6 = 204.
        const size_t at = 54 + 3 * row + 3 * x;
        b[at] = 0, b[at + 1] = 0, b[at + 2] = char(0xff);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // print command looks for it.
    std::ofstream(path, std::ios::binary) << b;
}

// One measurement is made and stored for the whole suite, and each test prints from that same
// file. Tests therefore must leave lindenweg.cor and the program folder as they found them.
class CliPrint : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // No display at all: the command must not need one.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        box_ = new CliSandbox;
        const fs::path file = box_->path("lindenweg.cor");
        // The JSON result and the stored file come from the same run, so the printed figures can
        // later be compared with measured_. The 150 and 1260 given here are looked up again in the
        // protocol's table.
        measured_ = box_->runJson({"measure", "--source", "sim:5", "--sections", "150:1260", "--passes", "16", "--out",
                                   file.string(), "--dir", box_->programDir().string()});
        // The crew's protocol texts, as the protocol dialog stores them.
        ProgramState st;
        prepareHeadlessState(st);
        ASSERT_EQ(openMeasurement(st, file), 0);
        // A reference, so that the texts land in st itself, which is what gets saved below.
        TMessprotokollStruct& mp = st.MessprotokollStruct;
        std::strcpy(mp.cne1, "Rohrnetz Sued GmbH");
        std::strcpy(mp.cge1, "Stadtwerke Nord");
        std::strcpy(mp.cmp1, "Schieber 12");
        std::strcpy(mp.cmp3, "Hydrant 7");
        std::strcpy(mp.csta, "Lindenweg");
        std::strcpy(mp.cnam, "A. Berger");
        std::strcpy(mp.cbem, "Leck vermutlich unter der Einfahrt");
        // The print command runs on the file and sees nothing of st, so the texts must be written
        // back to the same path.
        ASSERT_EQ(saveMeasurement(st, file), 0);
    }
    static void TearDownTestSuite() {
        delete box_;
        box_ = nullptr;
    }

    // Returns the result unchecked, so that each test can decide whether a failure ends it and
    // what to report.
    CliResult print(const std::string& job, const fs::path& pdf) const {
        return box_->run({"print", box_->path("lindenweg.cor").string(), "--job", job, "--pdf", pdf.string(), "--dir",
                          box_->programDir().string()});
    }

    // GoogleTest builds a new fixture object for each test; only static members carry the sandbox
    // and the result from one test to the next.
    static CliSandbox* box_;
    static nlohmann::json measured_;
};
CliSandbox* CliPrint::box_ = nullptr;
nlohmann::json CliPrint::measured_;

TEST_F(CliPrint, EachJobGivesItsPages) {
    // A failed measure command leaves the JSON empty; stopping here names that cause before the
    // page checks fail for it.
    ASSERT_FALSE(measured_.empty());
    struct Case {
        const char* job;
        int pages;
        const char* title;
    } cases[] = {{"screen", 1, "Aktueller Bildschirm"}, {"protocol", 1, "Messprotokoll"}, {"all", 3, "Alles"}};
    // The trace names the job in a failure message, since all three cases share the same lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        const fs::path pdf = box_->path(std::string(c.job) + ".pdf");
        const CliResult r = print(c.job, pdf);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(pageCount(pdf), c.pages);
        EXPECT_NE(popplerOutput("pdfinfo", pdf).find(c.title), std::string::npos);
    }
}

TEST_F(CliPrint, ProtocolShowsTextsTableDistancesAndFilter) {
    const fs::path pdf = box_->path("protocol-text.pdf");
    ASSERT_EQ(print("protocol", pdf).exitCode, 0);
    // With -layout, words that stand side by side on the page stay on one line, which searches
    // such as "Filter: " followed by the band depend on.
    const std::string text = popplerOutput("pdftotext -layout", pdf);
    // The expected texts are made from the measured values with the program's own number
    // formatter, so no simulated distance is fixed in the test.
    const std::string d1 = zahltoasc(2, measured_["distance_ch1_m"].get<float>()) + " m";
    const std::string d2 = zahltoasc(2, measured_["distance_ch2_m"].get<float>()) + " m";
    // pdftotext gives runs of blanks as one.
    const std::string band = zahltoasc(0, measured_["band_hz"][0].get<float>()) + " - " +
                             zahltoasc(0, measured_["band_hz"][1].get<float>()) + " Hz";
    const std::string averages = "Mittelungen: " + std::to_string(measured_["passes"].get<int>());
    for (const std::string& expected : {std::string("Messprotokoll"),
                                        std::string("Rohrnetz Sued GmbH"),
                                        std::string("Stadtwerke Nord"),
                                        std::string("Schieber 12"),
                                        std::string("Hydrant 7"),
                                        std::string("Lindenweg"),
                                        std::string("A. Berger"),
                                        std::string("Leck vermutlich unter der Einfahrt"),
                                        std::string("Nr."),
                                        std::string("Länge [m]"),
                                        std::string("v-Schall [m/s]:"),
                                        std::string("Material"),
                                        std::string("DN [mm]"),
                                        std::string("150"),
                                        std::string("1260"),
                                        d1,
                                        d2,
                                        "Filter: " + band,
                                        averages,
                                        std::string("Korrelationsfunktion"),
                                        std::string("Unterschrift:"),
                                        std::string("lindenweg.cor")}) {
        // EXPECT lets the loop go on, so one run names all texts that are missing.
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}

TEST_F(CliPrint, EverythingHasEveryCurve) {
    const fs::path pdf = box_->path("all-text.pdf");
    ASSERT_EQ(print("all", pdf).exitCode, 0);
    const std::string text = popplerOutput("pdftotext", pdf);
    for (const char* caption : {"Messprotokoll", "Korrelationsfunktion", "TOP - Funktion", "Kohärenz", "Kreuzspektrum",
                                "Spektrum Kanal 1", "Spektrum Kanal 2"})
        EXPECT_NE(text.find(caption), std::string::npos) << caption;
}

// Image counts are compared with those of a print without the logo, so the test holds whatever
// number of images the page has by itself.
TEST_F(CliPrint, TheLogoOfTheProgramFolderIsPrintedWhenPresent) {
    const fs::path without = box_->path("no-logo.pdf"), with = box_->path("logo.pdf");
    ASSERT_EQ(print("protocol", without).exitCode, 0);
    EXPECT_EQ(pageCount(without), 1);
    writeLogo(box_->programDir() / "cwlogo.bmp");
    const CliResult r = print("protocol", with);
    // The logo goes before the result is checked: a failing ASSERT leaves the test at once, and
    // the file would then show up in the prints of other tests.
    fs::remove(box_->programDir() / "cwlogo.bmp");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(imageCount(with), imageCount(without) + 1);

    // A file that is no bitmap is left out like a missing one.
    std::ofstream(box_->programDir() / "cwlogo.bmp") << "not a bitmap";
    const fs::path broken = box_->path("broken-logo.pdf");
    // EXPECT rather than ASSERT, so the removal of the bad file below is reached even when the
    // print fails.
    EXPECT_EQ(print("protocol", broken).exitCode, 0);
    fs::remove(box_->programDir() / "cwlogo.bmp");
    EXPECT_EQ(imageCount(broken), imageCount(without));
}

TEST_F(CliPrint, PagesInTheLanguageOfTheProgramFolderOntoStandardOutput) {
    // The window's language is the program folder's cw.lan; so is the print's.
    const fs::path english = box_->path("english-program");
    fs::create_directories(english);
    // A separate program folder keeps the language change away from the other tests, which expect
    // German pages.
    fs::copy_file(LEAKCORR_ENGLISH_LANGUAGE, english / "cw.lan");
    const CliResult r = box_->run(
        {"print", box_->path("lindenweg.cor").string(), "--job", "protocol", "--pdf", "-", "--dir", english.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The signature must be the very first bytes; a single message printed ahead of it would spoil
    // the PDF for whatever reads the pipe.
    ASSERT_EQ(r.out.rfind("%PDF-", 0), 0u) << "the PDF alone on standard output";
    const fs::path pdf = box_->path("english.pdf");
    // Binary mode and the string's own length keep zero bytes and line ends of the PDF as they
    // are.
    std::ofstream(pdf, std::ios::binary) << r.out;
    const std::string text = popplerOutput("pdftotext", pdf);
    EXPECT_NE(text.find("Signature:"), std::string::npos) << text;
    EXPECT_EQ(text.find("Unterschrift:"), std::string::npos) << text;
    EXPECT_NE(text.find("Rohrnetz Sued GmbH"), std::string::npos) << "the crew's own texts stay";
    // The "-" must be taken as standard output and not as a file name in the sandbox.
    EXPECT_FALSE(fs::exists(box_->path("-")));

    // The job's title, which a print queue lists, follows the language too.
    struct Case {
        const char* job;
        const char* title;
    } cases[] = {{"screen", "Current screen"}, {"protocol", "Measurement protocol"}, {"all", "Everything"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        const fs::path titled = box_->path(std::string("english-") + c.job + ".pdf");
        const CliResult job = box_->run({"print", box_->path("lindenweg.cor").string(), "--job", c.job, "--pdf",
                                         titled.string(), "--dir", english.string()});
        ASSERT_EQ(job.exitCode, 0) << job.err;
        const std::string info = popplerOutput("pdfinfo", titled);
        const auto line = info.find("Title:");
        ASSERT_NE(line, std::string::npos) << info;
        // Skips "Title:" and its padding, then takes the rest of the line: "Title:   Current
        // screen" gives "Current screen". The comparison is exact, so leftover German words would
        // fail too.
        const auto value = info.find_first_not_of(' ', line + 6);
        EXPECT_EQ(info.substr(value, info.find('\n', value) - value), c.title);
    }
}

TEST_F(CliPrint, ThePdfReplacesAnOldOneAtOnce) {
    const fs::path pdf = box_->path("report.pdf");
    std::ofstream(pdf) << "old report";
    ASSERT_EQ(print("screen", pdf).exitCode, 0);
    EXPECT_EQ(readFile(pdf).rfind("%PDF-", 0), 0u);
    // The trailing dot in the search keeps report.pdf itself from matching; only a name that
    // continues after it, such as one with a temporary suffix, counts as left over.
    for (const auto& entry : fs::directory_iterator(box_->root()))
        EXPECT_EQ(entry.path().filename().string().find("report.pdf."), std::string::npos)
            << "a temporary file was left: " << entry.path();
}

// Expected codes: 3 when the measurement cannot be read or the PDF's folder is missing, 2 for an
// unknown job or no target at all, 4 for a printer that does not exist.
TEST_F(CliPrint, FailuresWriteNothing) {
    const fs::path stored = box_->path("lindenweg.cor");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"print", box_->path("missing.cor").string(), "--pdf", box_->path("x.pdf").string()}, 3},
        {{"print", stored.string(), "--pdf", box_->path("no-folder/x.pdf").string()}, 3},
        {{"print", stored.string(), "--job", "everything", "--pdf", box_->path("x.pdf").string()}, 2},
        {{"print", stored.string()}, 2},
        {{"print", stored.string(), "--printer", "no-such-printer-here"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Listing the sandbox before and after each case catches a partial PDF as well as a stray
        // temporary file under some other name.
        const auto before = box_->files();
        const CliResult r = box_->run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(box_->files(), before);
    }
}

}  // namespace
}  // namespace lc::clirun
