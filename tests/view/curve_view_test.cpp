// SPDX-License-Identifier: GPL-3.0-or-later
// What the window derives from an evaluation: the display scale of the
// correlation curves, the zoom window and the cursor columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_state.h"
#include "dsp/correlation.h"
#include "dsp/spectra.h"
#include "tests/dsp/dsp_fixture.h"
#include "view/cursor_columns.h"
#include "view/curve_layout.h"
#include "view/curve_zoom.h"

namespace lc {
namespace {

using test::makeState;
using test::val;

// Runs `passes` passes of the same delayed scenario (new noise each pass).
void accumulate(ProgramState& st, int delay, int passes) {
    for (int p = 0; p < passes; ++p) {
        test::loadDelayedBlocks(st, delay, 100 + p, 100.0);
        datwan(st, st.palaS);
        fftloop(st, st.palaS);
    }
}

// Rising display: the first evaluation of a run is drawn with the peak at a tenth
// of the height, a later peak above the height re-scales to half the height.
TEST(CurveScale, CorrelationScaleFollowsTheRisingState) {
    auto st = makeState(1024, 1000.0f);
    TParameterStruct& pa = st->palaS;
    accumulate(*st, 10, 2);
    pa.ucsteuer[steuer::kCorrelationScale] = 1;
    kkfberech(*st, pa, st->erlaS);
    scaleResultCurve(pa, st->KkkfS, false);
    const float h = 100.0f;
    const float first = pa.fmaxkkf;
    EXPECT_EQ(val(pa.ucsteuer[steuer::kCorrelationScale]), 2);
    EXPECT_NEAR(val(st->KkkfS.fnormfak) * first, h / 10.0f, 1e-3f);

    // A peak three times higher still fits: the scale stays.
    for (auto* s : {&st->fspec12real, &st->fspec12imag})
        for (auto& x : *s) x *= 3.0f;
    kkfberech(*st, pa, st->erlaS);
    scaleResultCurve(pa, st->KkkfS, false);
    EXPECT_NEAR(val(st->KkkfS.fnormfak) * first, h / 10.0f, 1e-3f);

    // Ten times that leaves the plot: half the height.
    for (auto* s : {&st->fspec12real, &st->fspec12imag})
        for (auto& x : *s) x *= 10.0f;
    kkfberech(*st, pa, st->erlaS);
    scaleResultCurve(pa, st->KkkfS, false);
    EXPECT_NEAR(val(st->KkkfS.fnormfak) * val(pa.fmaxkkf), h / 2.0f, 1e-3f);

    // Without the rising display, and for the TOP function, the peak fills the height.
    pa.ucsteuer[steuer::kCorrelationScale] = 0;
    pa.ucsteuer[steuer::kShowTop] = 1;
    kkfberech(*st, pa, st->erlaS);
    scaleResultCurve(pa, st->KkkfS, false);
    scaleResultCurve(pa, st->KtopS, true);
    EXPECT_NEAR(val(st->KkkfS.fnormfak) * float(val(st->KkkfS.fmaxkurv)), h, 1e-3f);
    EXPECT_NEAR(val(st->KtopS.fnormfak) * float(val(st->KtopS.fmaxkurv)), h, 1e-3f);
}

struct ZoomCase {
    const char* name;
    uint8_t in;  // 1 zoom in, 0 zoom out
    int32_t izoom, istauch, icurs;
    int32_t wantZoom, wantStauch, wantFirst, wantLast;
};

class ZoomWindow : public ::testing::TestWithParam<ZoomCase> {};

// A correlation curve of 1024 points (L = 512) drawn in 100 columns.
TEST_P(ZoomWindow, ChangesMagnificationAndKeepsTheWindowInside) {
    const ZoomCase& c = GetParam();
    auto st = makeState(1024, 1000.0f);
    TKurvenStruct k{};
    k.iaad = 0;
    k.iead = 100;
    k.izoom = c.izoom;
    k.istauch = c.istauch;
    k.icurs = c.icurs;
    k.icursli = 0;
    k.icursre = 512;
    grenzberech(c.in, 0, st->palaS, k);
    EXPECT_EQ((val(k.izoom)), c.wantZoom) << c.name;
    EXPECT_EQ((val(k.istauch)), c.wantStauch) << c.name;
    EXPECT_EQ((val(k.ianfadr)), c.wantFirst) << c.name;
    EXPECT_EQ((val(k.iendadr)), c.wantLast) << c.name;
    EXPECT_GE((val(k.icursli)), c.wantFirst);
    EXPECT_LE((val(k.icursre)), c.wantLast);
}

INSTANTIATE_TEST_SUITE_P(CurveZoom, ZoomWindow,
                         ::testing::Values(ZoomCase{"InDoublesMagnification", 1, 1, 1, 256, 2, 1, 231, 281},
                                           ZoomCase{"InStopsAtEight", 1, 8, 1, 256, 8, 1, 250, 262},
                                           ZoomCase{"InHalvesCompression", 1, 1, 4, 256, 1, 2, 156, 356},
                                           ZoomCase{"OutHalvesMagnification", 0, 4, 1, 256, 2, 1, 231, 281},
                                           ZoomCase{"OutDoublesCompression", 0, 1, 2, 256, 1, 4, 56, 456},
                                           ZoomCase{"OutStopsAtTheWholeCurve", 0, 1, 4, 256, 1, 6, 0, 512},
                                           ZoomCase{"CursorNearTheStart", 1, 1, 4, 10, 1, 2, 0, 200},
                                           ZoomCase{"CursorNearTheEnd", 1, 1, 4, 500, 1, 2, 312, 512},
                                           ZoomCase{"DamagedRecordDoesNotDivideByZero", 1, 0, 0, 256, 2, 1, 231, 281}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveZoom, SpectrumZoomStartsFromTheLeftBandCursor) {
    auto st = makeState(1024, 1000.0f);  // spectrum of 512 bins
    TKurvenStruct k{};
    k.iead = 100;
    k.izoom = 1;
    k.istauch = 2;
    k.icurs = 400;
    k.icursli = 60;
    k.icursre = 500;
    grenzberech(1, 1, st->palaS, k);
    EXPECT_EQ(val(k.istauch), 1);
    EXPECT_EQ(val(k.ianfadr), 10);
    EXPECT_EQ(val(k.iendadr), 110);
    EXPECT_EQ(val(k.icurs), 60);
    EXPECT_EQ(val(k.icursre), 110);
}

TEST(CursorColumns, IndexToColumnCentresAndColumnToIndexSnapsOntoThePeak) {
    TKurvenStruct k{};
    k.uclisy = 1;
    k.ixanf = 2;
    k.ixend = 102;  // 100 columns
    k.ianfadr = 0;
    k.iendadr = 400;
    k.istauch = 5;  // 80 columns of data, centred: offset 10
    k.izoom = 1;
    k.icurs = 200;
    k.icursli = 0;
    k.icursre = 400;
    cursorberech(0, k, nullptr);
    EXPECT_EQ((val(k.icursgr)), 50);
    EXPECT_EQ((val(k.icursligr)), 10);
    EXPECT_EQ((val(k.icursregr)), 90);

    std::vector<float> f(401, 0.0f);
    f[203] = 7.0f;  // the peak under column 50 (indices 200..204)
    f[3] = 9.0f;
    k.icursligr = 10;
    k.icursregr = 89;  // index 395: a whole column before the end stays
    cursorberech(1, k, f.data());
    EXPECT_EQ(val(k.icurs), 203);
    EXPECT_EQ(val(k.icursre), 395);
    EXPECT_EQ(val(k.icursli), 0);
    f[398] = 1.0f;
    k.iendadr = 402;  // now 395 lies inside: it snaps to 398, less than a column before the end
    cursorberech(1, k, f.data());
    EXPECT_EQ(val(k.icursre), 402);

    k.uclisy = 0;  // not centred
    k.icurs = 200;
    cursorberech(0, k, nullptr);
    EXPECT_EQ((val(k.icursgr)), 40);
}

}  // namespace
}  // namespace lc
