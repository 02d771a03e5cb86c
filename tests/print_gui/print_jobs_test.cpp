// SPDX-License-Identifier: GPL-3.0-or-later
// The three print jobs drawn into a PDF writer: their pages, what they leave
// of the measurement, and where the protocol page puts its fields.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cstring>
#include <memory>

#include "view/drawing_objects.h"
#include "app/startup.h"
#include "records/steuer.h"
#include "platform/gui/device_context.h"
#include "print/gui/pdf_report.h"
#include "print/gui/print_jobs.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"
#include "view/colors.h"
#include "view/gui/drawing_tables.h"
#include "view/format.h"

namespace lc {
namespace {

// The built-in measurement with protocol texts, as the window shows it.
std::unique_ptr<ProgramState> shownMeasurement() {
    // Comes first because Qt needs its application object before fonts and text can be used.
    test::ensureApp();
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    setBuiltinMeasurement(*st);
    processTestSignal(*st);
    assignDrawingObjects(*st);
    TMessprotokollStruct& mp = st->MessprotokollStruct;
    // strcpy() checks no length, so each text must fit its field together with the closing zero.
    std::strcpy(mp.cne1, "Rohrnetz Süd GmbH");
    std::strcpy(mp.cge1, "Stadtwerke Nord");
    std::strcpy(mp.cmp1, "Schieber 12");
    std::strcpy(mp.cmp3, "Hydrant 7");
    std::strcpy(mp.csta, "Lindenweg");
    std::strcpy(mp.cnam, "A. Berger");
    std::strcpy(mp.cski, "B3");
    std::strcpy(mp.cbem,
                "Leck vermutlich unter der Einfahrt, Oberfläche Pflaster, Aufgrabung mit dem Bauhof abstimmen.");
    // The path has a folder on purpose: the printed header may show only "lindenweg.cor". The
    // saved state below is needed as well, since an unsaved measurement is printed under another
    // name even when a file name is set.
    st->FileName = "/data/lindenweg.cor";
    st->parameterStruct.ucsteuer[steuer::kSaveState] = steuer::kSaved;
    return st;
}

void showOnly(TParameterStruct& pa, std::initializer_list<int> curves) {
    // All flags are cleared first, so the result does not depend on what the measurement had
    // switched on. The kPrint... numbers are offsets from kShowCorrelation and must be below
    // kPrintCurveCount.
    for (int i = 0; i < kPrintCurveCount; ++i) pa.ucsteuer[steuer::kShowCorrelation + i] = 0;
    for (int c : curves) pa.ucsteuer[steuer::kShowCorrelation + c] = 1;
}

// A PDF page of A4 less 5 mm margins at 600 units per inch.
class PdfPage {
public:
    PdfPage() : buffer_(&bytes_) {
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        // Resolution and layout are set before anything is painted, as they fix the page's units.
        // A4 less the margins is 200 by 287 mm, which at 600 per inch is about 4724 by 6780 units.
        writer_->setResolution(600);
        writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                           QPageLayout::Millimeter));
    }
    QPdfWriter& writer() { return *writer_; }

private:
    // The order of these members matters: the buffer writes into the bytes and the writer into the
    // buffer. Members are destroyed in reverse order, so the writer goes while its buffer is still
    // there.
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
};

// Runs the print command's job and keeps every text it wrote.
struct PrintedJob {
    int32_t pages = 0;
    std::vector<gui::DrawnText> texts;
    TachsenStruct ta{};

    // The first text `text`, at column x when one is given.
    const gui::DrawnText* find(const std::string& text, int32_t x = -1) const {
        // A negative x accepts any column. The pointer returned leads into `texts`, so it is valid
        // only as long as this PrintedJob; null means the text was not printed.
        const auto it = std::find_if(texts.begin(), texts.end(),
                                     [&](const auto& t) { return t.text == text && (x < 0 || t.x == x); });
        return it == texts.end() ? nullptr : &*it;
    }
};

// Follows the order of a print command: prepare the state, open the session on it, then make the
// job from that session. Tests that need the positions of texts use this, those that need only the
// page count call printMeasurement().
PrintedJob print(ProgramState& st, uint8_t job) {
    PdfPage page;
    preparePrintCommand(st, job);
    PrintSession session(st);
    const auto printout = makePrintJob(job, session);
    PrintedJob result;
    result.pages = printJob(page.writer(), *printout, &result.texts);
    // Copied after the job, so the tests turn millimetres into units with the same scale the job
    // drew with.
    result.ta = st.prnachsStruct;
    return result;
}

// A curve page takes up to three curves: three fit on one page, four need a second, and no curve
// at all still gives one page. Printing everything ignores the selection and gives the protocol
// plus six curves on two pages, 3 in all.
TEST(PrintJobs, PagesOfTheThreeJobs) {
    struct Case {
        uint8_t job;
        std::initializer_list<int> shown;
        int32_t pages;
    } cases[] = {
        {steuer::kPrintScreen, {kPrintCorrelation}, 1},
        {steuer::kPrintScreen, {kPrintCorrelation, kPrintTop, kPrintCoherence}, 1},
        {steuer::kPrintScreen, {kPrintCorrelation, kPrintCoherence, kPrintCrossSpectrum, kPrintSpectrum2}, 2},
        {steuer::kPrintScreen, {}, 1},
        {steuer::kPrintProtocol, {kPrintCoherence}, 1},
        {steuer::kPrintEverything, {kPrintCoherence}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.job) << " with " << c.shown.size() << " curves");
        auto st = shownMeasurement();
        showOnly(st->parameterStruct, c.shown);
        PdfPage page;
        EXPECT_EQ(printMeasurement(*st, c.job, page.writer()), c.pages);
    }
}

TEST(PrintJobs, PrintingChangesOnlyThePrintBytes) {
    for (uint8_t job : {steuer::kPrintScreen, steuer::kPrintProtocol, steuer::kPrintEverything}) {
        SCOPED_TRACE(int(job));
        auto st = shownMeasurement();
        showOnly(st->parameterStruct, {kPrintCorrelation, kPrintTop, kPrintCoherence, kPrintSpectrum1});
        // Copies from before the print. Each job gets a fresh measurement, so a change made by one
        // job cannot hide in the starting state of the next.
        const TParameterStruct pa = st->parameterStruct;
        const TErgebnisStruct er = st->ergebnisStruct;
        const TMessprotokollStruct mp = st->MessprotokollStruct;
        const TKurvenStruct kkf = st->KkkfS, koh = st->KkohaeS, spec1 = st->Kspec1S;
        const std::vector<float> fkor = st->fkor;
        PdfPage page;
        ASSERT_GT(printMeasurement(*st, job, page.writer()), 0);

        TParameterStruct after = st->parameterStruct;
        EXPECT_EQ(after.ucsteuer[steuer::kPrintState], 1) << "the job has ended";
        EXPECT_EQ(after.ucsteuer[steuer::kPrintJob], job);
        // The two bytes a print may change are put back in the copy, so that one comparison can
        // cover all the rest of the structure.
        after.ucsteuer[steuer::kPrintState] = pa.ucsteuer[steuer::kPrintState];
        after.ucsteuer[steuer::kPrintJob] = pa.ucsteuer[steuer::kPrintJob];
        EXPECT_EQ(std::memcmp(&after, &pa, sizeof pa), 0);
        EXPECT_EQ(std::memcmp(&st->ergebnisStruct, &er, sizeof er), 0);
        EXPECT_EQ(std::memcmp(&st->MessprotokollStruct, &mp, sizeof mp), 0);
        EXPECT_EQ(std::memcmp(&st->KkkfS, &kkf, sizeof kkf), 0);
        EXPECT_EQ(std::memcmp(&st->KkohaeS, &koh, sizeof koh), 0);
        EXPECT_EQ(std::memcmp(&st->Kspec1S, &spec1, sizeof spec1), 0);
        // The sizes must agree before the contents are compared, or memcmp() could read past the
        // end of the shorter vector.
        ASSERT_EQ(st->fkor.size(), fkor.size());
        EXPECT_EQ(std::memcmp(st->fkor.data(), fkor.data(), fkor.size() * sizeof(float)), 0);
    }
}

TEST(PrintJobs, EverythingPrintsTheSixCurvesInPageOrder) {
    auto st = shownMeasurement();
    // Only one curve is switched on, yet all six must appear: this job does not go by the
    // selection.
    showOnly(st->parameterStruct, {kPrintSpectrum2});
    const PrintedJob p = print(*st, steuer::kPrintEverything);
    ASSERT_EQ(p.pages, 3);
    // Captions are recognised by their column at 80 mm alone, so any other text that starts
    // exactly there would turn up in this list and fail the test.
    std::vector<std::string> captions;
    for (const auto& t : p.texts)
        if (t.x == pageX(p.ta, 80)) captions.push_back(t.text);
    EXPECT_EQ(captions, (std::vector<std::string>{"Korrelationsfunktion", "TOP - Funktion", "Kohärenz", "Kreuzspektrum",
                                                  "Spektrum Kanal 1", "Spektrum Kanal 2"}));
    // Each curve page has its header with the file's name, not the folders of this computer.
    EXPECT_EQ(std::count_if(p.texts.begin(), p.texts.end(),
                            [](const auto& t) { return t.text == "Datei: lindenweg.cor"; }),
              2);
    // ... and its number; the protocol is page 1.
    for (const char* number : {"Seite 2 / 3", "Seite 3 / 3"}) {
        const auto it = std::find_if(p.texts.begin(), p.texts.end(), [&](const auto& t) { return t.text == number; });
        ASSERT_NE(it, p.texts.end()) << number;
        // The number has to start between 150 and 190 mm, a range rather than a fixed column.
        EXPECT_LE(it->x + 1, pageX(p.ta, 190));
        EXPECT_GT(it->x, pageX(p.ta, 150));
    }
}

TEST(PrintJobs, ProtocolPagePutsEachFieldInItsPlace) {
    auto st = shownMeasurement();
    showOnly(st->parameterStruct, {kPrintCoherence});
    // Values that can be told apart in print: the date comes out as "7. 3. 2005", so the second
    // member is printed first, and the time as "09:04:05", so its first three members run from
    // seconds to hours.
    st->messdatum = {2005, 7, 3};
    st->zeitstart = {5, 4, 9, 0};
    st->parameterStruct.imitwertlauf = 64;
    st->parameterStruct.ucsteuer[steuer::kMeasurementSource] = steuer::kSourceSoundCard;
    // The operating company from the computer's settings.
    test::TempDir config("lc-print-config");
    test::writeAll(config / "leakcorr.ini", "[Protocol]\nCompany=Wasserwerk Musterstadt, Netzbetrieb\n");
    const char* before = std::getenv("LEAKCORR_CONFIG_DIR");
    // The value is copied because setenv() may invalidate the text getenv() pointed to. Afterwards
    // `before` serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    setenv("LEAKCORR_CONFIG_DIR", config.path().c_str(), 1);
    const PrintedJob p = print(*st, steuer::kPrintProtocol);
    // Without the setting the line stays empty.
    test::writeAll(config / "leakcorr.ini", "");
    // Printed from the same state with the setting gone, which shows that the company is read anew
    // for each print and not kept from the first.
    const PrintedJob bare = print(*st, steuer::kPrintProtocol);
    if (before)
        setenv("LEAKCORR_CONFIG_DIR", saved.c_str(), 1);
    else
        unsetenv("LEAKCORR_CONFIG_DIR");
    // The checks wait until the environment is restored, so a failed ASSERT cannot leave the
    // variable pointing to this test's folder for later tests.
    EXPECT_FALSE(bare.find("Wasserwerk Musterstadt, Netzbetrieb"));
    ASSERT_EQ(p.pages, 1);
    const TachsenStruct& ta = p.ta;
    auto X = [&](float mm) { return pageX(ta, mm); };
    // One text line is 4.2 mm high, and the upper part of the page is laid out in multiples of it,
    // starting at y0.
    const int32_t h = pageY(ta, 4.2f);
    const int32_t y0 = int32_t(ta.fdpmy), y1 = y0 + h;

    struct Field {
        std::string text;
        int32_t x, y;
    };
    // The upper fields hang on y1, one line below the title, so the line with place, date and file
    // is nine lines under it. The signature and the company hang on the mark at 265 mm instead and
    // stay there however long the upper part gets.
    const Field fields[] = {
        {"Messprotokoll", X(12), y0},
        {"leakcorr", X(101), y0},
        {"Rohrnetz Süd GmbH", X(12), y1 + h},
        {"Stadtwerke Nord", X(12), y1 + 5 * h},
        {"Lindenweg     7. 3. 2005     09:04:05 Uhr   Datei: lindenweg.cor   Quelle: Soundkarte", X(12), y1 + 9 * h},
        {"Kanal 1", X(13), y1 + 11 * h + 4},
        {"Kanal 2", X(101), y1 + 11 * h + 4},
        {"Schieber 12", X(13), y1 + 12 * h + 12},
        {"Hydrant 7", X(101), y1 + 12 * h + 12},
        {"Unterschrift: ", X(13), pageY(ta, 265) + h},
        {"A. Berger", X(132), pageY(ta, 265) + h},
        {std::string(60, '-'), X(50), pageY(ta, 265) + h + h / 2},
        {"Wasserwerk Musterstadt, Netzbetrieb", X(13), pageY(ta, 265) - pageY(ta, 3.0f) - 2},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.text);
        const gui::DrawnText* t = p.find(f.text);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->x, f.x);
        EXPECT_EQ(t->y, f.y);
    }

    // The pipe table and the filter line below the result line.
    const int32_t table = y1 + 11 * h + 4 * h + 12 + 5 * h;
    // The table starts 20 lines and 12 units below y1. Its first row of values follows one line
    // and 10 units under the heading, and the texts sit 4 units inside their row.
    const int32_t r0 = table + h + 10;
    const int k = st->parameterStruct.ucsteuer[steuer::kKind];
    for (const Field& f :
         {Field{"Nr.", X(12) + h, table + 4}, Field{"Material", X(108) + h, table + 4}, Field{"1", X(12) + h, r0 + 4},
          Field{"150", X(26) + 2 + h, r0 + 4}, Field{"1260", X(67) + h, r0 + 4}}) {
        SCOPED_TRACE(f.text);
        // Searched with the column, because a short text such as "1" may also be printed elsewhere
        // on the page.
        const gui::DrawnText* t = p.find(f.text, f.x);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->y, f.y);
    }
    // The limits come from the results for the measurement's kind `k`, put through the same number
    // formatting, so the test does not depend on their values. The 64 is the count set above.
    const std::string filter = "Filter:  " + zahltoasc(0, st->ergebnisStruct.fugr[k][0]) + "  -  " +
                               zahltoasc(0, st->ergebnisStruct.fogr[k][0]) + " Hz          Mittelungen:  64";
    const gui::DrawnText* f = p.find(filter);
    ASSERT_TRUE(f) << filter;
    EXPECT_EQ(f->y, r0 + 2 * h);

    // The comment's rectangle starts seven lines below the curve's top; the
    // sketch box follows the drawn text.
    const gui::DrawnText* comment = p.find(st->MessprotokollStruct.cbem);
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->x, X(12));
    // Ten lines below the filter line: three down to the curve's top and seven more to the
    // comment, 12 lines below r0 in all.
    EXPECT_EQ(comment->y, r0 + 2 * h + 3 * h + 7 * h);
    const gui::DrawnText* sketch = p.find("Schadenskizze: B3");
    ASSERT_TRUE(sketch);
    // Only a range, since the number of lines the comment wraps into depends on the font: the
    // sketch must clear the first line and start less than four lines below the comment's top.
    EXPECT_GT(sketch->y, comment->y + h);
    EXPECT_LT(sketch->y, comment->y + 4 * h);
}

TEST(PrintJobs, TheCommentKeepsItsLinesWithoutCarriageReturns) {
    auto st = shownMeasurement();
    // Windows line ends go in. The carriage return must vanish, while the line feed stays inside
    // one drawn text instead of splitting it into two.
    std::strcpy(st->MessprotokollStruct.cbem, "Zeile 1\r\nZeile 2");
    const PrintedJob p = print(*st, steuer::kPrintProtocol);
    EXPECT_TRUE(p.find("Zeile 1\nZeile 2"));
}

TEST(PrintJobs, AnUnsavedMeasurementIsNamedTheCurrentOne) {
    auto st = shownMeasurement();
    // The file name is still set here, so the save state alone decides that the header does not
    // show it.
    st->parameterStruct.ucsteuer[steuer::kSaveState] = steuer::kUnsaved;
    const PrintedJob p = print(*st, steuer::kPrintScreen);
    EXPECT_TRUE(p.find("Datei: Aktuelle Messung"));
}

TEST(PrintJobs, TheSessionDrawsWithTheProgramsPensAndBrushes) {
    auto st = shownMeasurement();
    PrintSession session(*st);
    const gui::DrawingResources& res = session.resources();
    for (PenHandle pen : {Pen1Solschwarz, Pen2Solschwarz, Pen1Dotschwarz, Pen1Solrot, Pen1Sololiv, Pen1Solblau}) {
        SCOPED_TRACE(pen);
        EXPECT_NE(res.pen(pen).style(), Qt::NoPen);
        // Colours are compared with the program's own resources, so a colour changed there has to
        // reach the print as well.
        EXPECT_EQ(res.pen(pen).color(), gui::programDrawingResources().pen(pen).color());
    }
    // Qt draws a pen of width 0 one device pixel wide at any scale, which keeps the line fine at
    // 600 units per inch.
    EXPECT_EQ(res.pen(Pen1Solschwarz).width(), 0) << "a hairline";
    EXPECT_EQ(res.pen(Pen2Solschwarz).width(), 2);
    EXPECT_EQ(res.brush(Brushschwarz).color(), QColor(Qt::black));
    EXPECT_EQ(res.brush(Brushweiss).color(), QColor(Qt::white));
}

TEST(PdfReport, IsAPdfDocument) {
    auto st = shownMeasurement();
    const QByteArray pdf = pdfReport(*st, steuer::kPrintEverything);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The end marker is written last, so finding it shows that the document was completed before
    // its bytes were returned. Trimming allows for a line break after it.
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
}

}  // namespace
}  // namespace lc
