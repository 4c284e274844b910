/*
 * Declares date and span arithmetic for scripts, with an int64 count of 100-ns ticks as the common
 * form between field structs, arrays and doubles. The Raw functions convert between fields and
 * ticks. Table forms write their answer through a reference parameter, while the Unpack forms
 * return a std::array of plain integers. The class holds no data and its functions are static, so
 * no object or set-up call is needed. One millisecond is 10,000 ticks and one second is
 * 10,000,000.
 */
#pragma once
// Script date arithmetic on 100-ns tick values; dates and spans cross as plain field structs.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kestrune::DateTimeUtil {

// A script date table: "Year" .. "Millisecond".
struct LuaDate {
    // Year, month and day count from 1, so the defaults spell a real date, 0001-01-01
    // 00:00:00.000; zeros there would not.
    int64_t Year = 1, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    // Compares the seven fields one by one, without converting to ticks.
    bool operator==(const LuaDate&) const = default;
};

// A script span table; fields may be negative or exceed their usual ranges when read.
struct LuaSpan {
    // The defaults make a span of zero length.
    int64_t Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    // Field-wise as well, so Day = 1 and Hour = 24 compare unequal although both last
    // 864,000,000,000 ticks. Compare lengths through RawGetSpan instead.
    bool operator==(const LuaSpan&) const = default;
};

// Failures: std::out_of_range (fields or sums out of range), std::overflow_error (spans beyond the tick
// range), std::invalid_argument (NaN, OLE value out of range), FormatError (invalid pattern).
class LuaDateTime {
public:
    using Fields7 = std::array<int64_t, 7>;

    // Internal values: validated fields to ticks and back; span fields to ticks and back.
    static int64_t RawGet(const LuaDate& date);
    // The table to overwrite comes first and the ticks second.
    static void RawSet(LuaDate& table, int64_t ticks);
    // Mixed signs are allowed: Day = 1 with Hour = -1 means 23 hours, which is 828,000,000,000
    // ticks.
    static int64_t RawGetSpan(const LuaSpan& span);
    static void RawSetSpan(LuaSpan& table, int64_t ticks);

    static void GetNow(LuaDate& result);
    static void GetUtcNow(LuaDate& result);
    // The argument is a double, so it can carry part of a second: 1.5 stands for 15,000,000 ticks
    // after the epoch.
    static void FromSecondsSinceUnixEpoch(LuaDate& result, double seconds);
    static void FromMillisecondsSinceUnixEpoch(LuaDate& result, double milliseconds);
    static void Get(LuaDate& result, int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                    int64_t second, int64_t millisecond);
    // An OLE date counts days from 1899-12-30 with the time of day as the fraction, so 1.5 is
    // 1899-12-31 12:00. Below zero the fraction still counts forward: -1.25 is 1899-12-29 06:00.
    static void FromOADate(LuaDate& result, double value);
    static double ToOADate(const LuaDate& dateTime);

    static Fields7 GetNowUnpack();
    static Fields7 GetUtcNowUnpack();
    static Fields7 GetUnpack(const LuaDate& dateTime);

    static bool Bigger(const LuaDate& dateTime1, const LuaDate& dateTime2);
    static bool BiggerEqaul(const LuaDate& dateTime1, const LuaDate& dateTime2);
    static bool Equal(const LuaDate& dateTime1, const LuaDate& dateTime2);
    static bool Smaller(const LuaDate& dateTime1, const LuaDate& dateTime2);
    static bool SmallerEqaul(const LuaDate& dateTime1, const LuaDate& dateTime2);

    // The amount is a double in the unit of the name and may be fractional or negative; half a day
    // is 12 hours. The source date is const, and the answer goes to the first parameter.
    static void AddDays(LuaDate& result, const LuaDate& dateTime, double value);
    static void AddHours(LuaDate& result, const LuaDate& dateTime, double value);
    static void AddMinites(LuaDate& result, const LuaDate& dateTime, double value);
    static void AddSeconds(LuaDate& result, const LuaDate& dateTime, double value);
    static void AddMilliseconds(LuaDate& result, const LuaDate& dateTime, double value);
    static void AddTimeSpan(LuaDate& result, const LuaDate& dateTime, int64_t spanDay, int64_t spanHour,
                            int64_t spanMinute, int64_t spanSecond, int64_t spanMillisecond);
    static void AddTimeSpan(LuaDate& result, const LuaDate& dateTime, const LuaSpan& span);

    // The Unpack family takes the date fields first and the span fields after them, both down to
    // the unit in the name. The array has one element for each date field passed in: four here, up
    // to seven for milliseconds.
    static std::array<int64_t, 4> AddTimeSpanUnpackHour(int64_t year, int64_t month, int64_t day, int64_t hour,
                                                        int64_t spanDay, int64_t spanHour);
    static std::array<int64_t, 5> AddTimeSpanUnpackMinute(int64_t year, int64_t month, int64_t day, int64_t hour,
                                                          int64_t minute, int64_t spanDay, int64_t spanHour,
                                                          int64_t spanMinute);
    static std::array<int64_t, 6> AddTimeSpanUnpackSecond(int64_t year, int64_t month, int64_t day, int64_t hour,
                                                          int64_t minute, int64_t second, int64_t spanDay,
                                                          int64_t spanHour, int64_t spanMinute, int64_t spanSecond);
    static Fields7 AddTimeSpanUnpackMillisecond(int64_t year, int64_t month, int64_t day, int64_t hour,
                                                int64_t minute, int64_t second, int64_t millisecond,
                                                int64_t spanDay, int64_t spanHour, int64_t spanMinute,
                                                int64_t spanSecond, int64_t spanMillisecond);

    // Here the output table is the last parameter, not the first as in the Add functions.
    static void SubtractTimeSpan(const LuaDate& dateTime1, const LuaDate& dateTime2, LuaSpan& timeSpan);
    static std::array<int64_t, 5> SubtractUnpackTimeSpan(const LuaDate& dateTime1, const LuaDate& dateTime2);
    static double SubtractSeconds(const LuaDate& dateTime1, const LuaDate& dateTime2);
    // All twelve parameters share one type, so the compiler cannot catch swapped fields: the whole
    // first date comes before the second.
    static double SubtractSeconds(int64_t year1, int64_t month1, int64_t day1, int64_t hour1, int64_t minute1,
                                  int64_t second1, int64_t year2, int64_t month2, int64_t day2, int64_t hour2,
                                  int64_t minute2, int64_t second2);
    static double SubtractMilliseconds(const LuaDate& dateTime1, const LuaDate& dateTime2);
    static double SubtractMilliseconds(int64_t year1, int64_t month1, int64_t day1, int64_t hour1,
                                       int64_t minute1, int64_t second1, int64_t millisecond1, int64_t year2,
                                       int64_t month2, int64_t day2, int64_t hour2, int64_t minute2,
                                       int64_t second2, int64_t millisecond2);

    // The table form reads six fields: "Millisecond" is ignored (and need not be present).
    static double GetSecondsUnixEpoch(const LuaDate& dateTime);
    static double GetSecondsUnixEpoch(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                      int64_t second);
    // A double holds whole milliseconds exactly up to 2^53, far beyond the year 9999.
    static double GetMillisecondsUnixEpoch(const LuaDate& dateTime);
    static double GetMillisecondsUnixEpoch(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                           int64_t second, int64_t millisecond);
    static double GetNowSecondsUnixEpoch();
    static double GetNowMillisecondsUnixEpoch();
    static double GetUtcNowSecondsUnixEpoch();
    static double GetUtcNowMillisecondsUnixEpoch();

    // Whole units go in and a double comes out, so the fraction survives: 5400 seconds are 1.5
    // hours.
    static double TotalHoursFromSeconds(int64_t seconds);
    static double TotalDaysFromSeconds(int64_t seconds);
    static double TotalMinutesFromSeconds(int64_t seconds);
    static double TotalHoursFromMilliseconds(int64_t milliseconds);
    static double TotalDaysFromMilliseconds(int64_t milliseconds);
    static double TotalMinutesFromMilliseconds(int64_t milliseconds);

    // Formats in the device culture (UTF-8).
    static std::string ToString(std::string_view format, const LuaDate& dateTime);
    static std::string ToString(std::string_view format, int64_t year, int64_t month, int64_t day, int64_t hour,
                                int64_t minute, int64_t second, int64_t millisecond);

    // Ticks of the local wall clock and of UTC now.
    static int64_t NowTicks();
    // Both clocks use the same unit, so with a local time two hours ahead of UTC NowTicks is
    // larger by about 72,000,000,000.
    static int64_t UtcNowTicks();
};

}  // namespace Kestrune::DateTimeUtil
