// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/peak_rating.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/dsp/dsp_fixture.h"

namespace lc {
namespace {

// Entry 0 of both vectors holds the number of peaks, so the peaks start at entry 1. The fill value
// -1 marks entries that were not written.
struct PeakList {
    std::vector<float> values = std::vector<float>(kPeakListSize, -1.0f);
    std::vector<int32_t> where = std::vector<int32_t>(kPeakListSize, -1);
    int32_t count() const { return where[0]; }
};

// The range includes ianf and excludes iend.
PeakList peaks(const std::vector<float>& f, int32_t ianf, int32_t iend, int32_t width) {
    PeakList list;
    maxarrayberech(ianf, iend, width, f.data(), list.values.data(), list.where.data());
    return list;
}

struct MaximaCase {
    const char* name;
    std::vector<float> f;
    int32_t ianf, iend, width;
    std::vector<int32_t> where;  // expected indices in list order
};

class LocalMaxima : public ::testing::TestWithParam<MaximaCase> {};

TEST_P(LocalMaxima, ListsBlockMaximaInDescendingOrder) {
    const MaximaCase& c = GetParam();
    const PeakList list = peaks(c.f, c.ianf, c.iend, c.width);
    // An assertion that stops the test, because the loop below indexes by the expected count.
    ASSERT_EQ(list.count(), int32_t(c.where.size())) << c.name;
    EXPECT_EQ(list.values[0], float(c.where.size()));
    for (std::size_t i = 0; i < c.where.size(); ++i) {
        EXPECT_EQ(list.where[i + 1], c.where[i]) << c.name << " entry " << i + 1;
        // The listed positions index the whole curve, not the part that starts at ianf.
        EXPECT_EQ(list.values[i + 1], c.f[c.where[i]]) << c.name << " entry " << i + 1;
    }
}

// The range is cut into blocks of the given width, and a block counts when its maximum exceeds the
// one before and is not below the one after. FirstBlockCountsWhenNotSmaller has block maxima 5, 5,
// 1, 3, 2: the first 5 and the 3 count, the second 5 does not rise above its neighbour. A trailing
// part block is left out, as the 11 in the rising case shows.
INSTANTIATE_TEST_SUITE_P(
    PeakRating, LocalMaxima,
    ::testing::Values(
        MaximaCase{"EmptyRangeGivesItsFirstSample", {4, 9, 1}, 1, 1, 2, {1}},
        MaximaCase{"OneBlock", {4, 9, 1, 3}, 0, 4, 4, {1}},
        MaximaCase{"ThreeBlocksFirstLargestWins", {1, 7, 0, 7, 2, 7, 5}, 0, 7, 2, {1}},
        MaximaCase{"StrictlyRisingGivesTheLastFullBlock", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, 11, 2, {9}},
        MaximaCase{"FirstBlockCountsWhenNotSmaller", {5, 0, 5, 0, 1, 0, 3, 0, 2, 0}, 0, 10, 2, {0, 6}},
        MaximaCase{"InnerPeaksSortedTiesKeepTheirOrder",
                   {0, 1, 0, 6, 0, 2, 0, 6, 0, 1, 0, 4, 0, 0},
                   0,
                   14,
                   1,
                   {3, 7, 11, 5, 1, 9}},
        MaximaCase{"BlockWidthAndOffset", {9, 9, 0, 3, 1, 0, 0, 8, 0, 0, 2, 0, 0, 1}, 2, 14, 3, {7}},
        MaximaCase{"NegativeMaximaAreNotRepeated", {-9, -5, -9, -3, -9, -7, -9, -8}, 0, 8, 1, {3, 1, 5, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeakRating, AListHoldsTheTwoHundredLargestMaxima) {
    // 1000 alternating peaks of rising height.
    std::vector<float> f(2001, 0.0f);
    // Peaks stand at the odd indices with heights 1 to 1000, so the highest is at 1999 and the
    // 200th largest has height 801.
    for (int i = 0; i < 1000; ++i) f[2 * i + 1] = float(i + 1);
    const PeakList list = peaks(f, 0, 2001, 1);
    ASSERT_EQ(list.count(), kMaxPeaks);
    EXPECT_EQ(list.values[1], 1000.0f);
    EXPECT_EQ(list.where[1], 1999);
    EXPECT_EQ(list.values[200], 801.0f);
    EXPECT_TRUE(std::is_sorted(list.values.begin() + 1, list.values.end(), std::greater<>()));
}

// A width of zero would never advance through the range; the result expected here is that of width
// 1.
TEST(PeakRating, ZeroBlockWidthStillEnds) {
    const std::vector<float> f = {0, 3, 0, 2, 0, 1, 0};
    EXPECT_EQ(peaks(f, 0, 7, 0).count(), 3);
}

// A 1024-point correlation (zero delay at 256) at 1 ms per sample over a
// stretch of 0.2 s: the limits are 2 % (4 ms) of the stretch at either
// sensor and 1 % (2 samples) around zero delay.
struct PositionCase {
    // Position classes: 0 normal, 1 at zero delay, 2 at channel 1, 3 at channel 2, 4 when the two
    // highest peaks lie at opposite sensors.
    const char* name;
    int32_t first, second;
    float position;
    float factor;  // score factor of the position class
};

class RatingPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(RatingPosition, ClassifiesTheHighestPeakAndWeightsTheScore) {
    const PositionCase& c = GetParam();
    auto st = test::makeState(1024, 1000.0f);
    TParameterStruct& pa = st->palaS;
    // 0.2 s are 200 samples, so the sensors lie at indices 56 and 456. Index 59 is 3 samples from
    // channel 1 and within the limit of 4; 254 is 2 samples from zero delay and still counts as
    // there, 259 with 3 does not.
    pa.fgeslaufzeit = 0.2f;
    pa.ucsteuer[steuer::kResultCurve] = 1;
    pa.ucsteuer[steuer::kWindow] = 1;
    pa.iculispec = 12;
    pa.icurespec = 340;
    st->fmawe[0] = 3.0f;
    st->iadrmawe[0] = 3;
    // Their mean is 6 and their sample standard deviation sqrt((9 + 0 + 9) / 2) = 3, the values
    // expected in entries 6 and 7.
    const float heights[] = {9.0f, 6.0f, 3.0f};
    const int32_t at[] = {c.first, c.second, 500};
    for (int i = 0; i < 3; ++i) st->fmawe[i + 1] = heights[i], st->iadrmawe[i + 1] = at[i];
    bewertkkf(*st, pa);

    const float* r = st->fbewertkkf;
    EXPECT_EQ(r[0], c.position) << c.name;
    EXPECT_FLOAT_EQ(r[6], 6.0f);
    EXPECT_FLOAT_EQ(r[7], 3.0f);
    EXPECT_FLOAT_EQ(r[8], 0.5f);
    EXPECT_EQ(r[9], 1.0f);
    EXPECT_EQ(r[10], 1.0f);
    EXPECT_EQ(r[11], 12.0f);
    EXPECT_EQ(r[12], 340.0f);
    EXPECT_FLOAT_EQ(r[13], 0.5f / 1.3f * c.factor) << c.name;
    // Entries 14 and 15 scale the score by the height of the second and third peak relative to the
    // highest.
    EXPECT_FLOAT_EQ(r[14], r[13] * 6.0f / 9.0f);
    EXPECT_FLOAT_EQ(r[15], r[13] * 3.0f / 9.0f);
    EXPECT_EQ(r[18], float(c.first));
    EXPECT_EQ(r[19], float(c.second));
    EXPECT_EQ(r[20], 500.0f);
    EXPECT_FLOAT_EQ(st->fmittmax, 6.0f);
}

INSTANTIATE_TEST_SUITE_P(PeakRating, RatingPosition,
                         ::testing::Values(PositionCase{"Normal", 300, 200, 0.0f, 1.0f},
                                           PositionCase{"AtZeroDelay", 254, 200, 1.0f, 1.0f / 6.0f},
                                           PositionCase{"JustBesideZeroDelay", 259, 200, 0.0f, 1.0f},
                                           PositionCase{"AtChannel1", 256 - 197, 300, 2.0f, 1.0f / 3.0f},
                                           PositionCase{"AtChannel2", 256 + 197, 300, 3.0f, 1.0f / 3.0f},
                                           PositionCase{"SecondPeakAtTheOtherSensor", 256 - 197, 256 + 198, 4.0f,
                                                        1.0f / 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Heights that are not positive must not reach a division: the mean and the highest peak are both
// replaced by 0.01.
TEST(PeakRating, SingleMaximumAndNonPositiveHeights) {
    auto st = test::makeState(1024, 1000.0f);
    st->palaS.fgeslaufzeit = 0.2f;
    st->iadrmawe[0] = 1;
    st->fmawe[0] = 1.0f;
    st->fmawe[1] = -2.0f, st->iadrmawe[1] = 300;
    st->fmawe[2] = -4.0f, st->iadrmawe[2] = 310;  // left from an earlier list
    st->fmawe[3] = 0.0f;
    bewertkkf(*st, st->palaS);
    EXPECT_FLOAT_EQ(st->fbewertkkf[6], 0.01f);  // mean of -2 and -4 is not positive
    // The spread is taken about the true mean of -3, not about the substitute: two deviations of 1
    // give sqrt(2).
    EXPECT_NEAR(st->fbewertkkf[7], std::sqrt(2.0f), 1e-5f);
    EXPECT_FLOAT_EQ(st->fbewertkkf[14], st->fbewertkkf[13] * -4.0f / 0.01f);
}

// Entry 13 is the score compared. The function returns 1 when the first rating stays and 2 when
// the second has been copied over it.
TEST(PeakRating, ComparisonKeepsTheBetterAndTiesKeepTheFirst) {
    float a[30], b[30];
    for (int i = 0; i < 30; ++i) a[i] = float(i), b[i] = float(100 + i);
    a[13] = 0.5f;
    b[13] = 0.5f;
    EXPECT_EQ(bewertvergleich(a, b), 1);
    // Still the original 0, so a tie copied nothing; b starts with 100.
    EXPECT_EQ(a[0], 0.0f);
    b[13] = 0.6f;
    EXPECT_EQ(bewertvergleich(a, b), 2);
    // All 30 entries move together, so that score, band and positions stay those of one
    // combination.
    EXPECT_TRUE(std::equal(a, a + 30, b));
}

}  // namespace
}  // namespace lc
