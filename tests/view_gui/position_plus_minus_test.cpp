// SPDX-License-Identifier: GPL-3.0-or-later
// The total ± of the leak position beside the distances, on the screen's
// result panel and on paper, from a measurement of a known leak.
#include <gtest/gtest.h>

#include <QPainter>

#include "acq/measurement_setup.h"
#include "app/measurement_io.h"
#include "dsp/spectra.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/run_fixture.h"
#include "view/curve_layout.h"
#include "view/gui/result_panel.h"

namespace lc {
namespace {

// 20 m at 1000 m/s, the leak 7 m from channel 1 (channel 2 hears it 60
// samples, 6 ms, later): d1 = (L + v t) / 2. A typed velocity is taken to
// 5 %, which moves the leak by (10 - 7) * 5 % = 0.15 m; the length to
// 0.5 %, by 20 * 0.5 % / 2 = 0.05 m; the delay of a clean leak hardly at
// all: ± sqrt(0.15² + 0.05²) = 0.16 m.
std::unique_ptr<ProgramState> measuredLeak() {
    auto st = test::makeMediumStretch();
    TParameterStruct& pa = st->palaS;
    pa = st->parameterStruct;
    pa.crohrmat[0][0][0] = 8;  // the user's own velocity
    abfreqopt(*st, pa);
    resetCurveWindows(*st, pa);
    pa.imittelungen = 0;
    test::ScriptedBlocks blocks(test::Scenario{.delay = 60});
    for (int i = 0; i < 16; ++i) {
        blocks.read(*st, pa);
        datwan(*st, pa);
        fftloop(*st, pa);
        ++pa.imittelungen;
    }
    st->parameterStruct = pa;
    recomputeMeasurement(*st);
    return st;
}

TEST(PositionPlusMinus, BesideBothDistancesOnScreenAndPaper) {
    test::ensureApp();
    auto st = measuredLeak();
    const TParameterStruct& pa = st->parameterStruct;
    ASSERT_NEAR(st->ergebnisStruct.fd1h[0][0], 7.0f, 0.01f);

    screenLayout(st->scrachsStruct, 1032, 800, 270, 210, 18, 760);
    test::Canvas screen(1024, 800);
    ergebnisdarst(screen.dc(), *st, st->scrachsStruct, pa, st->ergebnisStruct);
    std::vector<std::string> shown;
    for (const auto& t : screen.texts()) shown.push_back(t.text);
    EXPECT_EQ(shown, (std::vector<std::string>{" 7 m \u00b1 0.16 m ", " 13 m \u00b1 0.16 m "}));

    QImage image(2480, 3508, QImage::Format_RGB32);
    QPainter painter(&image);
    gui::DeviceContext dc(painter, test::Canvas::resources());
    std::vector<gui::DrawnText> printed;
    dc.setTextLog(&printed);
    TachsenStruct page{};
    page.ixpix = image.width();
    page.iypix = image.height();
    page.fdpmx = 300.0f / 25.4f;
    page.iraster = page.ixpix / 40;
    page.ix1 = 2 * page.iraster;
    page.ix2 = page.ixpix - 2 * page.iraster;
    ergebnisprndarst(dc, *st, page, pa, st->ergebnisStruct, page.iypix / 2);
    painter.end();
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[printed.size() - 2].text, "7 m \u00b1 0.16 m ");
    EXPECT_EQ(printed.back().text, "13 m \u00b1 0.16 m ");
}

TEST(PositionPlusMinus, ATableMaterialsSpreadInsteadOfTheTypedFivePercent) {
    test::ensureApp();
    auto st = measuredLeak();
    // Cast iron from the velocity table: grey iron's modulus spread of 15 %
    // (the wider of the row's two) gives the velocity
    // (1 - (1000 / 1447.27)^2) / 2 * 15 % = 3.9 %, 0.118 m here; with the
    // lengths' 0.05 m that is ± 0.13 m.
    st->parameterStruct.crohrmat[0][0][0] = 0;
    screenLayout(st->scrachsStruct, 1032, 800, 270, 210, 18, 760);
    test::Canvas screen(1024, 800);
    ergebnisdarst(screen.dc(), *st, st->scrachsStruct, st->parameterStruct, st->ergebnisStruct);
    ASSERT_EQ(screen.texts().size(), 2u);
    EXPECT_EQ(screen.texts()[0].text, " 7 m \u00b1 0.13 m ");
}

}  // namespace
}  // namespace lc
