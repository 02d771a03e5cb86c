// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing code paints a printer page through the same device context.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "app/program_state.h"
#include "acq/measurement_setup.h"
#include "tests/support/gui_test_support.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/gui/pipe_diagram.h"
#include "view/gui/plot.h"
#include "view/gui/result_panel.h"
#include "view/gui/ui_text.h"

namespace lc {
namespace {

// Draws the curve grid first and the result line last, then checks the text log and the saved file
// instead of pixels.
TEST(PrinterPage, CurveGridAndResultLineGoToAPdfPage) {
    test::ensureApp();
    QTemporaryDir dir;
    const QString file = dir.path() + "/page.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);

    ProgramState st;
    TParameterStruct& pa = st.parameterStruct;
    pa.flaenge[0][0][0] = 150.0f;
    pa.fvschall[0][0][0] = 1260.0f;
    paralv(pa);
    st.ergebnisStruct.fd1h[0][0] = 61.23f;
    st.ergebnisStruct.fd2h[0][0] = 88.77f;

    // Opening the painter starts the print job, so format and file name have to be set on the
    // printer before this line. painter.end() below closes the job, and the file size is checked
    // after that.
    QPainter painter(&printer);
    ASSERT_TRUE(painter.isActive());
    gui::DeviceContext dc(painter, test::Canvas::resources());
    std::vector<gui::DrawnText> texts;
    dc.setTextLog(&texts);

    // A page layout in device units: one grid unit per fortieth of the width.
    TachsenStruct page{};
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    page.ixpix = area.width();
    page.iypix = area.height();
    // Dots per millimetre, with 25.4 mm to the inch: 1200 dots per inch, for example, would give
    // about 47.24.
    page.fdpmx = float(printer.resolution()) / 25.4f;
    page.iraster = page.ixpix / 40;
    page.ix1 = 8 * page.iraster;
    page.ix2 = page.ixpix - 8 * page.iraster;
    page.iy1 = page.iypix / 2;

    TKurvenStruct screen{};
    screen.ucrahm = 1;
    screen.uclisy = 0;
    screen.izoom = screen.istauch = 1;
    screen.iendadr = 100;
    screen.peku = Pen1Solschwarz;
    screen.peachs = Pen1Sololiv;
    TKurvenStruct paper{};
    kuku(screen, paper, page);
    kustruct(0, 0, paper);
    // One value more than iendadr, so that index 100 is itself an element.
    std::vector<float> data(101, 1.0f);
    raster(dc, 1, paper, pa, st.ergebnisStruct, data, gui::TextSource{});
    ergebnisprndarst(dc, st, page, pa, st.ergebnisStruct, page.iy1 + 10 * page.iraster);
    painter.end();

    // page starts zeroed, so iy3 holds this row because the drawing filled it in: it is the row
    // given to ergebnisprndarst as its last argument, and iy4 has to lie below it.
    EXPECT_EQ(page.iy3, page.iy1 + 10 * page.iraster);
    EXPECT_GT(page.iy4, page.iy3);
    ASSERT_GE(texts.size(), 2u);
    // The distances are read from the end of the log, whatever the grid logged before them; this
    // works as long as the result line is drawn last.
    EXPECT_EQ(texts[texts.size() - 2].text, "61.23 m ");
    EXPECT_EQ(texts.back().text, "88.77 m ");
    // 25 mm in device units, cut to a whole number: at 1200 dots per inch that would be 1181.
    EXPECT_EQ(texts[texts.size() - 2].x, int(25.0f * page.fdpmx));
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

// The leak mark reaches up into the row of the distances: wherever the leak
// lies, neither distance is written across it nor across the other.
TEST(PrinterPage, TheDistancesStayClearOfTheLeakMark) {
    test::ensureApp();
    // A4 at 300 dots per inch: 210 mm * 300 / 25.4 is about 2480. The test reads the text log and
    // no pixels, so the image is not cleared between passes.
    QImage image(2480, 3508, QImage::Format_RGB32);
    // Places near both ends, the middle, and pairs that mirror each other such as 21.29 and 128.71
    // (together 150), so that the mark crowds the left distance in some passes and the right one
    // in others.
    for (const float fromChannel1 : {1.0f, 12.0f, 21.29f, 75.0f, 128.71f, 140.0f, 149.0f}) {
        SCOPED_TRACE(fromChannel1);
        ProgramState st;
        TParameterStruct& pa = st.parameterStruct;
        pa.flaenge[0][0][0] = 150.0f;
        pa.fvschall[0][0][0] = 1260.0f;
        paralv(pa);
        st.ergebnisStruct.fd1h[0][0] = fromChannel1;
        st.ergebnisStruct.fd2h[0][0] = 150.0f - fromChannel1;
        QPainter painter(&image);
        gui::DeviceContext dc(painter, test::Canvas::resources());
        std::vector<gui::DrawnText> texts;
        dc.setTextLog(&texts);
        TachsenStruct page{};
        page.ixpix = image.width();
        page.iypix = image.height();
        page.fdpmx = 300.0f / 25.4f;
        page.iraster = page.ixpix / 40;
        page.ix1 = 2 * page.iraster;
        page.ix2 = page.ixpix - 2 * page.iraster;
        ergebnisprndarst(dc, st, page, pa, st.ergebnisStruct, page.iypix / 2);
        ASSERT_GE(texts.size(), 2u);
        const gui::DrawnText& left = texts[texts.size() - 2];
        const gui::DrawnText& right = texts.back();
        // The log gives where a text starts; its end comes from measuring it with the same device
        // context, while the painter is still active.
        const int leftEnd = left.x + dc.textExtent(left.text).width();
        const int rightEnd = right.x + dc.textExtent(right.text).width();
        // Takes the same page, parameters and results as the drawing call, since other input would
        // put the mark somewhere else.
        const PipeGeometry g = pipeGeometry(page, pa, st.ergebnisStruct, false);
        const int markLeft = g.leakX - g.r / 2, markRight = g.leakX + g.r / 2;
        // Touching the edge of the mark is allowed here, whereas the two distances must not even
        // touch each other.
        EXPECT_TRUE(leftEnd <= markLeft || left.x >= markRight) << left.x << ".." << leftEnd << " mark " << g.leakX;
        EXPECT_TRUE(rightEnd <= markLeft || right.x >= markRight) << right.x << ".." << rightEnd << " mark " << g.leakX;
        EXPECT_LT(leftEnd, right.x);
        // An image takes one painter at a time, so this one ends before the next pass opens
        // another.
        painter.end();
    }
}

}  // namespace
}  // namespace lc
