// SPDX-License-Identifier: GPL-3.0-or-later
// The manuals cw.pdf and english.pdf as the build makes them from docs/:
// every chapter of the source is in the text and in the table of contents
// with its page, and every picture of the source is in the document.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace lc {
namespace {

std::string output(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
    return out;
}

// The chapter headings ("## ...") of a Markdown source.
std::vector<std::string> headings(const std::string& source) {
    std::vector<std::string> found;
    for (std::size_t at = source.find("\n## "); at != std::string::npos; at = source.find("\n## ", at + 1)) {
        const std::size_t start = at + 4;
        found.push_back(source.substr(start, source.find('\n', start) - start));
    }
    return found;
}

// The file names of the pictures ("![...](name)") of a Markdown source.
std::vector<std::string> pictures(const std::string& source) {
    std::vector<std::string> found;
    for (std::size_t at = source.find("!["); at != std::string::npos; at = source.find("![", at + 1)) {
        const std::size_t open = source.find("](", at);
        if (open == std::string::npos) break;
        found.push_back(source.substr(open + 2, source.find(')', open) - open - 2));
    }
    return found;
}

// True when `line` of the contents names `heading` followed by blanks and a page number.
bool listedWithPage(const std::string& contents, const std::string& heading) {
    for (std::size_t at = contents.find(heading); at != std::string::npos; at = contents.find(heading, at + 1)) {
        std::size_t i = at + heading.size();
        const std::size_t blanks = i;
        while (i < contents.size() && contents[i] == ' ') ++i;
        if (i > blanks && i < contents.size() && std::isdigit(static_cast<unsigned char>(contents[i]))) return true;
    }
    return false;
}

struct Manual {
    const char* pdf;
    const char* source;
    std::vector<std::string> chapters;  // as the issue names them
};

class Manuals : public ::testing::TestWithParam<Manual> {};

TEST_P(Manuals, ChaptersContentsAndPictures) {
    const Manual& m = GetParam();
    const std::string source = test::readAll(m.source);
    const std::vector<std::string> chapters = headings(source);
    const std::vector<std::string> pictureFiles = pictures(source);
    ASSERT_GE(chapters.size(), 12u);
    ASSERT_GE(pictureFiles.size(), 5u);

    const std::string text = output("pdftotext -layout '" + std::string(m.pdf) + "' -");
    ASSERT_FALSE(text.empty()) << "no text from " << m.pdf;
    const std::string contents = text.substr(0, text.find('\f'));  // the first page
    for (const std::string& h : chapters) {
        // In the table of contents with a page number, and once more as the chapter.
        EXPECT_TRUE(listedWithPage(contents, h)) << h;
        EXPECT_NE(text.find(h, contents.size()), std::string::npos) << h;
    }
    for (const std::string& c : m.chapters) EXPECT_NE(text.find(c), std::string::npos) << c;

    const std::string images = output("pdfimages -list '" + std::string(m.pdf) + "'");
    std::size_t lines = 0;
    for (char ch : images) lines += ch == '\n';
    EXPECT_GE(lines, pictureFiles.size() + 2) << images;  // two header lines, one per picture
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, Manuals,
    ::testing::Values(Manual{LEAKCORR_MANUAL_DE,
                             LEAKCORR_SOURCE_DE,
                             {"Die Sensoren aufstellen", "Eine Standardmessung", "Kurven und Ergebnis lesen",
                              "Filter und automatische Frequenzanalyse",
                              "Rohrabschnitte und Schallgeschwindigkeits-Tabelle",
                              "Schallgeschwindigkeits-Messung und 3-Punkt-Messung", "Der Assistent", "Speichern",
                              "Öffnen", "Drucken", "Der Geräte-Import", "Die Kommandozeile", "Fehlersuche"}},
                      Manual{LEAKCORR_MANUAL_EN,
                             LEAKCORR_SOURCE_EN,
                             {"Setting up the sensors", "A standard measurement", "Reading the curves and the result",
                              "Filters and the automatic frequency analysis", "Pipe sections and the velocity table",
                              "Sound-velocity and three-point measurements", "The assistant", "Saving", "opening",
                              "printing", "The device import", "The command line", "Troubleshooting"}}),
    [](const ::testing::TestParamInfo<Manual>& info) { return info.index == 0 ? "German" : "English"; });

}  // namespace
}  // namespace lc
