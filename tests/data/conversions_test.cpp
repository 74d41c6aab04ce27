/*
 * Checks the conversions between numbers, day-based date-times, flags and their texts, mostly by
 * running tables of inputs against exact results. A date-time is a floating-point day count whose
 * day 0 is 1899-12-30, with the time of day as the fraction. The fixture sets a German default
 * locale around each test, so a conversion that followed the locale would read or write a decimal
 * comma and fail. dayAndSecond builds the expected date-times, and the round-trip test feeds its
 * values through both directions.
 */
#include "data/conversions.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A double, so that second / secondsPerDay keeps its fraction; in whole numbers 21600 / 86400
// would be 0.
constexpr double secondsPerDay = 86400;

// The day number of a calendar day and a second of that day, the way the
// tables hold it: before day 0 the fraction counts forward from the day.
DateTime dayAndSecond(qint64 day, int second)
{
    // Day -1 at second 21600 gives -1 - 0.25 = -1.25, which is 1899-12-29 06:00. Adding the
    // fraction would give -0.75, a time on day 0. No result lies strictly between -1 and 0, so
    // each day and second has one value.
    return day < 0 ? double(day) - second / secondsPerDay : double(day) + second / secondsPerDay;
}

// Every conversion ignores the locale; run them under one that writes "1,5".
class ConversionsTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale belongs to the whole process, so it must not stay German for tests that
    // run later.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Leading white space is skipped and reading stops at the first character that cannot continue the
// number. An exponent counts only when digits follow it, so "1e+" gives 1 while "1E+3" gives 1000.
// Text without a leading number gives 0, and so does one too large for a double, such as "1e999".
TEST_F(ConversionsTest, TextToNumberReadsTheLongestLeadingNumber)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1,5", 1},          {"  -2.5abc", -2.5}, {"abc", 0},          {".", 0},
        {"1e5", 100000},     {"1e", 1},           {"1e+", 1},          {"1E+3", 1000},
        {"2.5e-2x", 0.025},  {"\t3", 3},          {"\xe3\x80\x80" "7", 7},
        {"+4", 4},           {"-.5", -0.5},       {"5.", 5},           {"", 0},
        {"-", 0},            {"1.5.3", 1.5},      {"12 34", 12},       {"0x10", 0},
        {"1e999", 0},        {"\xef\xbc\x91\xef\xbc\x92", 0},  // full-width digits
        {"007", 7},          {"-0", 0},           {"e5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Rounding to fifteen significant digits hides binary noise: 0.1 + 0.2 becomes "0.3". Longer whole
// numbers are filled up with zeros, so 123456789012345678 ends in 346000. Negative zero loses its
// sign, and NaN and the infinities give "0".
TEST_F(ConversionsTest, NumberToTextGivesAtMostFifteenDigitsAndNoExponent)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {(501.0 / 100) * 10 - 25, "25.1"},
        {0.1 + 0.2, "0.3"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {1.5e-5, "0.000015"},
        {0, "0"},
        {-0.0, "0"},
        {3, "3"},
        {100, "100"},
        {-3.5, "-3.5"},
        {1234567.5, "1234567.5"},
        {-1234.5678, "-1234.5678"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345678.0, "123456789012346000"},
        {1e15, "1000000000000000"},
        {-999999999999999.0, "-999999999999999"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberToText(c.value), QString::fromLatin1(c.expected)) << c.expected;
}

// Times round to the nearest second, and the carry can reach the date: 86399.6 seconds into
// 1899-12-31 becomes midnight of 1900-01-01.
TEST_F(ConversionsTest, DateTimeToText)
{
    const struct {
        DateTime value;
        const char* expected;
    } cases[] = {
        {0, "1899-12-30 00:00:00"},
        {30270, "1982-11-15 00:00:00"},
        {1.5, "1899-12-31 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {-0.5, "1899-12-30 12:00:00"},
        {1 + 0.4 / secondsPerDay, "1899-12-31 00:00:00"},
        {1 + 0.6 / secondsPerDay, "1899-12-31 00:00:01"},
        {1 + 86399.6 / secondsPerDay, "1900-01-01 00:00:00"},
        {-657434, "0100-01-01 00:00:00"},
        {dayAndSecond(2958465, 86399), "9999-12-31 23:59:59"},
        // Outside the range the ends are shown.
        {-700000, "0100-01-01 00:00:00"},
        {3e6, "9999-12-31 23:59:59"},
        {1e300, "9999-12-31 23:59:59"},
        {std::numeric_limits<double>::quiet_NaN(), "1899-12-30 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateTimeToText(c.value), QString::fromLatin1(c.expected)) << c.expected;
}

// The year needs four digits and both date separators must match; month, day and hour may have one
// digit, minutes need two. A rejected text gives 0, the same value as 1899-12-30 00:00:00, so the
// result alone does not tell the two apart.
TEST_F(ConversionsTest, TextToDateTime)
{
    const double hour = 1.0 / 24;
    const struct {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"1982-11-15 00:00:00", 30270},
        {"1982-11-15", 30270},
        {"1982/11/15", 30270},
        {"1982/1/5", 29956},
        {"1982-1-5", 29956},
        {"  1982-11-15  ", 30270},
        {"1982-11-15 6:30", 30270 + 6.5 * hour},
        {"1982-11-15 06:30:15", dayAndSecond(30270, 6 * 3600 + 30 * 60 + 15)},
        {"1982/11/15 23:59:59", dayAndSecond(30270, 86399)},
        {"1899-12-29 06:00:00", -1.25},
        {"0100-01-01", -657434},
        {"9999-12-31 23:59:59", dayAndSecond(2958465, 86399)},
        // Anything else reads as 0.
        {"", 0},
        {"abc", 0},
        {"1982-13-01", 0},
        {"1982-02-30", 0},
        {"82-11-15", 0},
        {"19820-11-15", 0},
        {"1982-11/15", 0},
        {"1982.11.15", 0},
        {"1982-011-15", 0},
        {"1982-11-15x", 0},
        {"1982-11-15 25:00", 0},
        {"1982-11-15 10:7", 0},
        {"1982-11-15 10:00:60", 0},
        {"1982-11-15 10:00:00:00", 0},
        {"1982-11-15 10", 0},
        {"0099-12-31", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST_F(ConversionsTest, DateTimesRoundTripOverTheWholeRange)
{
    // The first and last two days of the range, and the days around 0, where the fraction changes
    // direction.
    std::vector<qint64> days = {-657434, -657433, -2, -1, 0, 1, 2958464, 2958465};
    for (qint64 day = -657434; day <= 2958465; day += 9973)
        days.push_back(day);
    for (const qint64 day : days) {
        for (const int second : {0, 1, 21600, 43199, 43200, 86399}) {
            const DateTime value = dayAndSecond(day, second);
            const QString text = dateTimeToText(value);
            // Compared without a tolerance: text holds whole seconds, so reading it back must
            // rebuild the identical double.
            ASSERT_EQ(textToDateTime(text), value) << day << " " << second;
            ASSERT_EQ(dateTimeToText(textToDateTime(text)), text) << day << " " << second;
        }
    }
}

TEST_F(ConversionsTest, CalendarTimesInWholeSeconds)
{
    const QDateTime moment(QDate(2005, 3, 4), QTime(10, 20, 30));
    EXPECT_EQ(dateTimeToText(toDateTime(moment)), QStringLiteral("2005-03-04 10:20:30"));
    // Milliseconds are cut off here, not rounded as in dateTimeToText: 20:30.999 past ten stays
    // 20:30.
    EXPECT_EQ(toDateTime(moment.addMSecs(999)), toDateTime(moment));
    EXPECT_EQ(fromDateTime(toDateTime(moment)), moment);
    EXPECT_EQ(fromDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(toDateTime(QDateTime()), 0);

    // The clock may tick between the calls, so the current time is only required to lie between
    // two readings taken around it.
    const DateTime before = toDateTime(QDateTime::currentDateTime());
    const DateTime now = currentDateTime();
    const DateTime after = toDateTime(QDateTime::currentDateTime());
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    // The tolerance is needed because a day count in the tens of thousands leaves rounding errors
    // in the fraction once it is scaled to seconds.
    const double seconds = (now - std::floor(now)) * secondsPerDay;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-4);
}

TEST_F(ConversionsTest, BoolToText)
{
    EXPECT_EQ(boolToText(true), QStringLiteral("真"));
    EXPECT_EQ(boolToText(false), QStringLiteral("假"));
}

// ASCII counts one byte, a GBK character two, and a character outside GBK four. The last case is
// therefore 1 + 4 + 2 = 7. The emoji counts once, although QString holds it as two UTF-16 units.
TEST_F(ConversionsTest, GbkByteLength)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"中文", 4},
        {"工资2005", 8},
        {"\xe3\x80\x80", 2},          // ideographic space
        {"\xf0\x9f\x98\x80", 4},      // emoji, not in GBK
        {"\xea\xb0\x80", 4},          // Hangul, not in GBK
        {"a\xf0\x9f\x98\x80中", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbkByteLength(QString::fromUtf8(c.text)), c.expected) << c.text;
}

}  // namespace

// The fraction is dropped before the range matters, so 2147483647.9 still fits. Beyond the range
// one function gives 0 and the other the nearer end; NaN has no nearer end and clamps to the
// lowest value.
TEST_F(ConversionsTest, TruncationToWholeNumbersAtTheEndsOfTheRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        qint32 orZero;
        qint32 clamped;
    } cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {2147483647.9, 2147483647, 2147483647},
        {-2147483648.9, -2147483647 - 1, -2147483647 - 1},
        {2147483648.0, 0, 2147483647},
        {-2147483649.0, 0, -2147483647 - 1},
        {inf, 0, 2147483647},
        {-inf, 0, -2147483647 - 1},
        {nan, 0, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncatedOrZero(c.value), c.orZero) << c.value;
        EXPECT_EQ(truncatedClamped(c.value), c.clamped) << c.value;
    }
}
