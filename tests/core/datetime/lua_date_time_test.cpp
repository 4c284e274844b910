/*
 * Checks date arithmetic, epoch and OLE conversions, field validation, comparisons and the current
 * time. Dates are plain field records; operations validate them, compute, and write either to an
 * output record or to an array of fields. Expected values sit on edges such as leap days, year
 * ends and the limits of years 1 and 9999. The clock and zone tests replace process-wide
 * overrides, which have to be cleared again afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "kestrune/core/datetime/date_format.h"
#include "kestrune/core/datetime/date_ticks.h"
#include "kestrune/core/datetime/device_environment.h"
#include "kestrune/core/datetime/lua_date_time.h"

namespace Kestrune::DateTimeUtil {
namespace {

// The device zone comes from TZ, read before ICU first looks at it.
const bool kTaipei = [] { return ::setenv("TZ", "Asia/Taipei", 1) == 0; }();

using L = LuaDateTime;

// Nothing is validated here, which lets the tests build impossible dates on purpose.
LuaDate D(int64_t y, int64_t mo, int64_t d, int64_t h = 0, int64_t mi = 0, int64_t s = 0, int64_t ms = 0) {
    return {y, mo, d, h, mi, s, ms};
}

TEST(LuaDateTime, SpansAndUnpackedAdditions) {
    // The difference is first minus second, here minus 25.5 hours, and each nonzero part carries
    // the sign: -1 day, -1 hour, -30 minutes.
    EXPECT_EQ(L::SubtractUnpackTimeSpan(D(2024, 1, 1), D(2024, 1, 2, 1, 30)), (std::array<int64_t, 5>{-1, -1, -30, 0, 0}));
    // 31 January 23:00 plus one day and two hours passes midnight once more and lands on 2
    // February 01:00.
    EXPECT_EQ(L::AddTimeSpanUnpackHour(2024, 1, 31, 23, 1, 2), (std::array<int64_t, 4>{2024, 2, 2, 1}));
    EXPECT_EQ(L::AddTimeSpanUnpackMinute(2024, 2, 28, 23, 59, 0, 0, 1), (std::array<int64_t, 5>{2024, 2, 29, 0, 0}));
    EXPECT_EQ(L::AddTimeSpanUnpackSecond(2023, 12, 31, 23, 59, 59, 0, 0, 0, 1),
              (std::array<int64_t, 6>{2024, 1, 1, 0, 0, 0}));
    EXPECT_EQ(L::AddTimeSpanUnpackMillisecond(2024, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, -1),
              (L::Fields7{2023, 12, 31, 23, 59, 59, 999}));
    LuaDate r;
    // Span parts needn't be normalized: 25 hours count as one day and one hour.
    L::AddTimeSpan(r, D(2024, 1, 1), LuaSpan{0, 25, 0, 0, 0});
    EXPECT_EQ(r, D(2024, 1, 2, 1));
    L::AddTimeSpan(r, D(2024, 3, 1), -1, 0, 0, 0, 0);
    EXPECT_EQ(r, D(2024, 2, 29));
    LuaSpan s;
    L::SubtractTimeSpan(D(2024, 1, 2, 3, 4, 5, 6), D(2024, 1, 1), s);
    EXPECT_EQ(s, (LuaSpan{1, 3, 4, 5, 6}));
    EXPECT_EQ(L::SubtractSeconds(D(2024, 1, 1, 0, 0, 1, 500), D(2024, 1, 1)), 1.5);
    EXPECT_EQ(L::SubtractMilliseconds(D(2024, 1, 1), D(2024, 1, 1, 0, 0, 1, 500)), -1500.0);
    EXPECT_EQ(L::SubtractSeconds(2024, 1, 2, 0, 0, 0, 2024, 1, 1, 0, 0, 0), 86400.0);
    EXPECT_EQ(L::SubtractMilliseconds(2024, 1, 1, 0, 0, 0, 1, 2024, 1, 1, 0, 0, 0, 0), 1.0);
}

struct AddCase {
    const char* name;
    // The signature picks the overload that writes to a record, so one loop can drive all the
    // functions.
    void (*add)(LuaDate&, const LuaDate&, double);
    double value;
    LuaDate expected;
};

TEST(LuaDateTime, FractionalAdditionsRoundToMilliseconds) {
    // Halves round away from zero: 0.5 ms becomes 1 and -0.5 ms becomes -1, which gives
    // 23:59:59.999 the day before. 0.0004 s is 0.4 ms and rounds to nothing.
    const AddCase cases[] = {
        {"half day", L::AddDays, 0.5, D(2024, 1, 1, 12)},
        {"half ms", L::AddMilliseconds, 0.5, D(2024, 1, 1, 0, 0, 0, 1)},
        {"minus half ms", L::AddMilliseconds, -0.5, D(2023, 12, 31, 23, 59, 59, 999)},
        {"hours", L::AddHours, 1.5, D(2024, 1, 1, 1, 30)},
        {"minutes", L::AddMinites, -1, D(2023, 12, 31, 23, 59)},
        {"seconds", L::AddSeconds, 0.0004, D(2024, 1, 1)},
    };
    for (const auto& c : cases) {
        LuaDate r;
        c.add(r, D(2024, 1, 1), c.value);
        EXPECT_EQ(r, c.expected) << c.name;
    }
    LuaDate r;
    // Two failures are kept apart: a result outside the calendar is out_of_range, while an amount
    // too large to count in ticks is overflow_error.
    EXPECT_THROW(L::AddDays(r, D(9999, 12, 31), 1), std::out_of_range);
    EXPECT_THROW(L::AddDays(r, D(2024, 1, 1), 1e300), std::overflow_error);
    EXPECT_THROW(L::AddSeconds(r, D(2024, 1, 1), std::nan("")), std::invalid_argument);
    EXPECT_THROW(L::AddTimeSpan(r, D(1, 1, 1), -1, 0, 0, 0, 0), std::out_of_range);
    EXPECT_THROW(L::AddTimeSpan(r, D(2024, 1, 1), LuaSpan{INT64_MAX, 0, 0, 0, 0}), std::overflow_error);
}

TEST(LuaDateTime, EpochConversions) {
    // The seconds form drops the 999 ms; the milliseconds form below keeps them.
    EXPECT_EQ(L::GetSecondsUnixEpoch(D(1970, 1, 2, 0, 0, 0, 999)), 86400.0);
    EXPECT_EQ(L::GetMillisecondsUnixEpoch(D(1970, 1, 2, 0, 0, 0, 999)), 86400999.0);
    EXPECT_EQ(L::GetSecondsUnixEpoch(1969, 12, 31, 23, 59, 59), -1.0);
    EXPECT_EQ(L::GetMillisecondsUnixEpoch(2000, 1, 1, 0, 0, 0, 0), 946684800000.0);
    LuaDate r;
    L::FromSecondsSinceUnixEpoch(r, 0);
    EXPECT_EQ(r, D(1970, 1, 1));
    // 1.0005 s is 1000.5 ms, which rounds to 1001 and so gives second 1, millisecond 1.
    L::FromSecondsSinceUnixEpoch(r, 1.0005);
    EXPECT_EQ(r, D(1970, 1, 1, 0, 0, 1, 1));
    // -1.5 ms rounds away from zero to -2, two milliseconds before midnight.
    L::FromMillisecondsSinceUnixEpoch(r, -1.5);
    EXPECT_EQ(r, D(1969, 12, 31, 23, 59, 59, 998));
    EXPECT_THROW(L::FromSecondsSinceUnixEpoch(r, std::nan("")), std::invalid_argument);
    EXPECT_THROW(L::FromSecondsSinceUnixEpoch(r, 1e18), std::overflow_error);
    // 1e14 ms is 1e18 ticks and fits in 64 bits, but it reaches some 3170 years back, before year
    // 1. The 1e18 s above don't fit at all.
    EXPECT_THROW(L::FromMillisecondsSinceUnixEpoch(r, -1e14), std::out_of_range);
}

TEST(LuaDateTime, ValidationOfFields) {
    LuaDate r;
    EXPECT_THROW(L::Get(r, 2023, 2, 29, 0, 0, 0, 0), std::out_of_range);
    L::Get(r, 2024, 2, 29, 0, 0, 0, 0);
    EXPECT_EQ(r, D(2024, 2, 29));
    // Each entry breaks a single field. 1900 is no leap year, since a century year has to divide
    // by 400.
    const LuaDate bad[] = {D(2024, 13, 1), D(2024, 4, 31), D(2024, 1, 1, 24), D(2024, 1, 1, 0, 60),
                           D(2024, 1, 1, 0, 0, 60), D(2024, 1, 1, 0, 0, 0, 1000), D(0, 1, 1), D(10000, 1, 1),
                           D(2024, 0, 1), D(2024, 1, 0), D(1900, 2, 29)};
    for (const auto& d : bad) EXPECT_THROW(L::GetUnpack(d), std::out_of_range) << d.Year << "-" << d.Month << "-" << d.Day;
    EXPECT_EQ(L::GetUnpack(D(9999, 12, 31, 23, 59, 59, 999)), (L::Fields7{9999, 12, 31, 23, 59, 59, 999}));
}

TEST(LuaDateTime, ComparisonsUseTicks) {
    const LuaDate a = D(2024, 5, 1, 8), b = D(2024, 5, 1, 9);
    LuaDate c;
    L::AddHours(c, a, 1);
    EXPECT_TRUE(L::Equal(c, b));
    EXPECT_TRUE(L::Bigger(b, a) && !L::Bigger(a, a));
    EXPECT_TRUE(L::BiggerEqaul(a, a) && !L::BiggerEqaul(a, b));
    EXPECT_TRUE(L::Smaller(a, b) && !L::Smaller(b, a));
    EXPECT_TRUE(L::SmallerEqaul(b, b) && !L::SmallerEqaul(b, a));
}

TEST(LuaDateTime, TotalsTruncateTowardZero) {
    // 5399 s is just under an hour and a half. Truncation gives 1 and -1, where flooring would
    // give -2 for the negative value.
    EXPECT_EQ(L::TotalHoursFromSeconds(5399), 1.0);
    EXPECT_EQ(L::TotalHoursFromSeconds(-5399), -1.0);
    EXPECT_EQ(L::TotalDaysFromMilliseconds(86399999), 0.0);
    EXPECT_EQ(L::TotalDaysFromSeconds(-86400), -1.0);
    EXPECT_EQ(L::TotalMinutesFromSeconds(119), 1.0);
    EXPECT_EQ(L::TotalHoursFromMilliseconds(7200000), 2.0);
    EXPECT_EQ(L::TotalMinutesFromMilliseconds(-59999), 0.0);
}

TEST(LuaDateTime, OleAutomationDates) {
    // Day 0 is 30 December 1899. Before it the fraction still counts forward from midnight: 29
    // December 06:00 is day -1 with a quarter day, written -1.25, not the -0.75 that plain
    // subtraction gives.
    const std::pair<LuaDate, double> cases[] = {
        {D(1899, 12, 30), 0.0}, {D(1900, 1, 1, 12), 2.5}, {D(1899, 12, 29, 6), -1.25}, {D(2024, 1, 1, 18), 45292.75},
    };
    for (const auto& [date, value] : cases) {
        EXPECT_EQ(L::ToOADate(date), value);
        LuaDate r;
        L::FromOADate(r, value);
        EXPECT_EQ(r, date) << value;
    }
    LuaDate r;
    // The bounds are exclusive: 2958465 is 31 December 9999, and -657434 is 1 January 100.
    EXPECT_THROW(L::FromOADate(r, 2958466.0), std::invalid_argument);
    EXPECT_THROW(L::FromOADate(r, -657435.0), std::invalid_argument);
    EXPECT_THROW(L::FromOADate(r, std::nan("")), std::invalid_argument);
    EXPECT_THROW(L::ToOADate(D(99, 12, 31)), std::overflow_error);
}

TEST(LuaDateTime, NowReadsTheDeviceZone) {
    // An assertion, because the offsets below mean nothing if the zone wasn't set.
    ASSERT_TRUE(kTaipei);
    // The override counts ticks from the Unix epoch, ten million per second, so 5'000'000 adds
    // half a second. With the clock frozen, two readings can be subtracted exactly.
    SetClockOverride(int64_t{1'700'000'000} * kTicksPerSecond + 5'000'000);  // 2023-11-14 22:13:20.5 UTC
    EXPECT_EQ(L::GetUtcNowSecondsUnixEpoch(), 1'700'000'000.0);
    EXPECT_EQ(L::GetUtcNowMillisecondsUnixEpoch(), 1'700'000'000'500.0);
    // Local readings count the wall-clock time as if it were UTC, so the difference is the zone
    // offset, 8 * 3600 seconds.
    EXPECT_EQ(L::GetNowSecondsUnixEpoch() - L::GetUtcNowSecondsUnixEpoch(), 28800.0);
    EXPECT_EQ(L::GetNowMillisecondsUnixEpoch() - L::GetUtcNowMillisecondsUnixEpoch(), 28800000.0);
    EXPECT_EQ(L::GetUtcNowUnpack(), (L::Fields7{2023, 11, 14, 22, 13, 20, 500}));
    EXPECT_EQ(L::GetNowUnpack(), (L::Fields7{2023, 11, 15, 6, 13, 20, 500}));
    LuaDate now, utc;
    L::GetNow(now);
    L::GetUtcNow(utc);
    EXPECT_EQ(L::SubtractSeconds(now, utc), 28800.0);
    SetDeviceTimeZoneOverride("America/New_York");  // daylight saving in July
    SetClockOverride(int64_t{1'720'000'000} * kTicksPerSecond);
    EXPECT_EQ(L::GetNowSecondsUnixEpoch() - L::GetUtcNowSecondsUnixEpoch(), -4 * 3600.0);
    EXPECT_THROW(SetDeviceTimeZoneOverride("Nowhere/Land"), std::invalid_argument);
    SetDeviceTimeZoneOverride(std::nullopt);
    SetClockOverride(int64_t{-1});  // the floor of the epoch readings rounds toward minus infinity
    // One tick before the epoch is a ten-thousandth of a millisecond; truncation would give 0
    // here.
    EXPECT_EQ(L::GetUtcNowMillisecondsUnixEpoch(), -1.0);
    SetClockOverride(std::nullopt);
}

TEST(LuaDateTime, DaysOfWeekMatchTheCalendar) {
    // Monday is 1, as the first entry shows for 1 January of year 1.
    const std::pair<LuaDate, int> cases[] = {{D(1, 1, 1), 1}, {D(1970, 1, 1), 4}, {D(2024, 2, 29), 4}, {D(9999, 12, 31), 5}};
    for (const auto& [d, dow] : cases) EXPECT_EQ(FieldsFromTicks(L::RawGet(d)).dayOfWeek, dow) << d.Year;
}

}  // namespace
}  // namespace Kestrune::DateTimeUtil
