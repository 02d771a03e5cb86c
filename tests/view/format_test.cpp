// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "view/format.h"

namespace lc {
namespace {

// Rounding is tested with values that binary floats hold exactly, such as 12.25 and -37.125, so
// they are true halves and show the direction: -37.125 goes up to -37.12. A result that rounds to
// zero must also lose its sign, as -0.5, -0.01 and -0.0 show.
TEST(Zahltoasc, RoundsHalfUpAndDropsTrailingZeros) {
    const struct {
        uint8_t decimals;
        float value;
        const char* text;
    } cases[] = {
        {1, 12.25f, "12.3"},     {1, -12.25f, "-12.2"},  // halves round towards plus infinity
        {0, 1259.6f, "1260"},                            // no decimal point with 0 decimals
        {0, 1259.4f, "1259"},    {2, 2.5f, "2.5"},       // no trailing zero is added
        {2, 2.50f, "2.5"},       {1, 3.0f, "3"},        {2, 150.0f, "150"}, {2, 75.0f, "75"}, {2, 1234.567f, "1234.57"},
        {3, 0.1f, "0.1"},        {1, 0.05f, "0.1"},     {0, 0.4f, "0"},     {0, -0.5f, "0"},  // not "-0"
        {1, -0.0f, "0"},         {1, -0.01f, "0"},      {0, -0.6f, "-1"},   {0, 0.0f, "0"},   {0, 19841.0f, "19841"},
        {2, -37.125f, "-37.12"}, {1, 999.0f, "999"},
    };
    for (const auto& c : cases) {
        // std::to_string promotes the uint8_t to int, so the trace shows the number of decimals
        // and not a character.
        SCOPED_TRACE(std::to_string(c.value) + " with " + std::to_string(c.decimals));
        EXPECT_EQ(zahltoasc(c.decimals, c.value), c.text);
    }
}

// 99999.6 gains a digit by the carry and becomes 100000. From there on a general number format
// with few significant digits would switch to an exponent, so all digits are required here.
TEST(Zahltoasc, LargeValuesAreWrittenInFullNotAsACutExponent) {
    const struct {
        uint8_t decimals;
        float value;
        const char* text;
    } cases[] = {
        {0, 99999.6f, "100000"}, {0, 123456.0f, "123456"},   {1, 2500000.0f, "2500000"},
        {2, 1.0e7f, "10000000"}, {0, -250000.0f, "-250000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zahltoasc(c.decimals, c.value), c.text);
    }
}

TEST(Zahltoasc, NonFiniteValuesAndHugeDecimalCountsStayShortTexts) {
    EXPECT_EQ(zahltoasc(1, std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(zahltoasc(1, -std::numeric_limits<float>::infinity()), "-inf");
    const std::string nan = zahltoasc(2, std::numeric_limits<float>::quiet_NaN());
    // Only the letters are searched for, because a NaN may be printed with a sign.
    EXPECT_NE(nan.find("nan"), std::string::npos);
    EXPECT_LT(zahltoasc(255, 1.5f).size(), 64u);
    // 3.0e38 lies near the upper end of float and has 39 digits before the decimal point, so a
    // caller's buffer needs 40 bytes for it.
    EXPECT_EQ(zahltoasc(0, 3.0e38f).size(), 39u);
}

// The size passed in includes the terminator. "1234.57" has 7 characters and just fits into 8
// bytes; with size 5 four characters and the terminator are written, so buf[5] keeps its 'x'.
TEST(Zahltoasc, BufferFormCutsAndTerminates) {
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    zahltoasc(2, 1234.567f, buf, sizeof buf);
    EXPECT_STREQ(buf, "1234.57");
    std::memset(buf, 'x', sizeof buf);
    zahltoasc(2, 1234.567f, buf, 5);
    EXPECT_STREQ(buf, "1234");
    EXPECT_EQ(buf[5], 'x');
    zahltoasc(2, 1.0f, buf, 0);  // no room: nothing written
    EXPECT_EQ(buf[5], 'x');
}

TEST(TimeAndDateTexts, TwoDigitTimesAndPlainDates) {
    const struct {
        int32_t h, m, s;
        const char* text;
    } times[] = {
        {9, 5, 3, "09:05:03"},
        {0, 0, 0, "00:00:00"},
        {23, 59, 59, "23:59:59"},
        {10, 0, 7, "10:00:07"},
    };
    for (const auto& t : times) {
        tzeit tim{};
        tim.istd = t.h;
        tim.imin = t.m;
        tim.isec = t.s;
        EXPECT_EQ(zeittoasci(tim), t.text);
    }

    const struct {
        int32_t year;
        uint8_t mon, day;
        const char* text;
    } dates[] = {
        {2005, 3, 7, "7. 3. 2005"},
        {2005, 1, 1, "1. 1. 2005"},
        {1999, 12, 31, "31. 12. 1999"},
    };
    for (const auto& d : dates) {
        date dt{};
        dt.da_year = d.year;
        dt.da_mon = d.mon;
        dt.da_day = d.day;
        EXPECT_EQ(datumtoasci(dt), d.text);
    }

    // Six bytes leave room for five characters: "12:00:00" is cut to "12:00" and "7. 3. 2005" to
    // "7. 3.".
    char buf[6];
    tzeit tim{};
    tim.istd = 12;
    zeittoasci(tim, buf, sizeof buf);
    EXPECT_STREQ(buf, "12:00");
    // The members are initialised in the order year, day, month; swapping the last two would give
    // "3. 7.".
    date dt{2005, 7, 3};
    datumtoasci(dt, buf, sizeof buf);
    EXPECT_STREQ(buf, "7. 3.");
}

// The bounds belong to the range. A NaN fails every comparison, so a clamp that returns the value
// when no bound is violated would hand it on; the lower bound is expected instead.
TEST(Minmax, ClampsToTheRange) {
    const struct {
        float lo, v, hi, out;
    } cases[] = {
        {150, 100, 2000, 150},
        {150, 2500, 2000, 2000},
        {150, 1260, 2000, 1260},
        {150, 150, 2000, 150},
        {150, 2000, 2000, 2000},
        {-5, -10, 5, -5},
        {150, -std::numeric_limits<float>::infinity(), 2000, 150},
        {150, std::numeric_limits<float>::infinity(), 2000, 2000},
        {150, std::numeric_limits<float>::quiet_NaN(), 2000, 150},  // never lets a NaN through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(minmax(c.lo, c.v, c.hi), c.out);
    }
}

TEST(Clock, TimeOfDayAndDateFromACalendarTime) {
    std::tm t{};
    t.tm_hour = 13;
    t.tm_min = 45;
    t.tm_sec = 7;
    // std::tm counts years from 1900 and months from 0, so month 2 is March and must arrive as
    // da_mon 3.
    t.tm_year = 2005 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    tzeit tim{};
    zeit(tim, t);
    EXPECT_EQ(+tim.istd, 13);
    EXPECT_EQ(+tim.imin, 45);
    EXPECT_EQ(+tim.isec, 7);
    // fsec is the second of the day: 13 * 3600 + 45 * 60 + 7 = 49507. A float holds whole numbers
    // of this size exactly, so comparing for equality is sound.
    EXPECT_EQ(+tim.fsec, 49507.0f);
    date d{};
    getdate(d, t);
    EXPECT_EQ(+d.da_year, 2005);
    EXPECT_EQ(d.da_mon, 3);
    EXPECT_EQ(d.da_day, 7);
    EXPECT_EQ(datumtoasci(d), "7. 3. 2005");
}

TEST(Clock, SystemClockGivesAConsistentTimeAndDate) {
    // Starting from -1 makes each field that zeit() does not fill fail its lower bound.
    tzeit tim{-1, -1, -1, -1.0f};
    zeit(tim);
    EXPECT_GE(+tim.istd, 0);
    EXPECT_LE(+tim.istd, 23);
    EXPECT_GE(+tim.imin, 0);
    EXPECT_LE(+tim.imin, 59);
    EXPECT_GE(+tim.isec, 0);
    // 60 is allowed because std::tm leaves room for a leap second.
    EXPECT_LE(+tim.isec, 60);
    EXPECT_EQ(+tim.fsec, float(tim.isec + 60 * tim.imin + 3600 * tim.istd));
    date d{};
    getdate(d);
    EXPECT_GE(+d.da_year, 2000);
    EXPECT_GE(d.da_mon, 1);
    EXPECT_LE(d.da_mon, 12);
    EXPECT_GE(d.da_day, 1);
    EXPECT_LE(d.da_day, 31);
}

}  // namespace
}  // namespace lc
