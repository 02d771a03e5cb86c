// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing code paints a printer page through the same device context.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "app/program_state.h"
#include "acq/measurement_setup.h"
#include "tests/support/gui_test_support.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/gui/plot.h"
#include "view/gui/result_panel.h"
#include "view/gui/ui_text.h"

namespace lc {
namespace {

// Renders one page to a PDF in a temporary folder and checks both the logged texts and the file.
// Length and sound velocity go into the parameters before paralv runs; the page layout in device
// pixels then feeds kuku and kustruct, whose curve structure raster draws, and ergebnisprndarst
// adds the result line below. The text log has to be attached before the first drawing call, and
// the painter ended before the file size is read.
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
    // Pixels per millimetre, from 25.4 mm to the inch: 1200 dpi gives about 47.2.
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
    // 101 values, so that index 100, the iendadr set above, is still inside the vector.
    std::vector<float> data(101, 1.0f);
    raster(dc, 1, paper, pa, st.ergebnisStruct, data, gui::TextSource{});
    ergebnisprndarst(dc, st, page, pa, st.ergebnisStruct, page.iy1 + 10 * page.iraster);
    painter.end();

    // page started zeroed, so iy3 and iy4 hold what the drawing calls stored in it.
    EXPECT_EQ(page.iy3, page.iy1 + 10 * page.iraster);
    EXPECT_GT(page.iy4, page.iy3);
    ASSERT_GE(texts.size(), 2u);
    // Counted from the end, because raster may log texts of its own before the two results.
    EXPECT_EQ(texts[texts.size() - 2].text, "61.23 m ");
    EXPECT_EQ(texts.back().text, "88.77 m ");
    EXPECT_EQ(texts[texts.size() - 2].x, int(25.0f * page.fdpmx));
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

}  // namespace
}  // namespace lc
