/*
 * Does the calendar arithmetic on tick counts: fields to ticks, ticks back to fields, and sums and
 * spans with range checks. TicksFromFields and FieldsFromTicks are inverses down to the
 * millisecond and share the month tables. A date is valid from 0 to kMaxTicks; FieldsFromTicks
 * relies on its caller for that, while TicksFromFields and AddTicks check and throw.
 */
#include "kestrune/core/datetime/date_ticks.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace Kestrune::DateTimeUtil {
namespace {

// Days before each month; entry 12 is the length of the year, which bounds the month search in
// FieldsFromTicks.
constexpr int64_t kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int64_t kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr int64_t kDaysPer400Years = 146'097;
constexpr int64_t kDaysPer100Years = 36'524;
constexpr int64_t kDaysPer4Years = 1'461;

void CheckRange(const char* name, int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high)
        throw std::out_of_range(fmt::format("{} {} is out of range {}..{}.", name, value, low, high));
}

[[noreturn]] void SpanOverflow() { throw std::overflow_error("TimeSpan overflowed because the duration is too long."); }

}  // namespace

bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int64_t DaysInMonth(int64_t year, int64_t month) {
    const auto* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return table[month] - table[month - 1];
}

int64_t TicksFromFields(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
                        int64_t millisecond) {
    CheckRange("Year", year, 1, 9999);
    CheckRange("Month", month, 1, 12);
    // The month is checked first because DaysInMonth indexes its table with it.
    CheckRange("Day", day, 1, DaysInMonth(year, month));
    CheckRange("Hour", hour, 0, 23);
    CheckRange("Minute", minute, 0, 59);
    CheckRange("Second", second, 0, 59);
    CheckRange("Millisecond", millisecond, 0, 999);
    const int64_t y = year - 1;
    const auto* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    // Days of the full years before this one, with their leap days, then the days within the year.
    // For 1970-01-01 y is 1969: 718'685 + 492 - 19 + 4 = 719'162, as in kUnixEpochTicks.
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + table[month - 1] + day - 1;
    return days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond +
           millisecond * kTicksPerMillisecond;
}

CivilTime FieldsFromTicks(int64_t ticks) {
    int64_t n = ticks / kTicksPerDay;
    CivilTime t{};
    t.dayOfWeek = static_cast<int>((n + 1) % 7);  // 0001-01-01 was a Monday
    const int64_t y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int64_t y100 = n / kDaysPer100Years;
    // A 400-year block is one day longer than four centuries. On 0400-12-31 n is 146'096 and the
    // quotient 4, which would give the first day of year 401. y1 needs the same clamp on the last
    // day of a leap year.
    if (y100 == 4) y100 = 3;
    n -= y100 * kDaysPer100Years;
    const int64_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    t.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    const auto* table = IsLeapYear(t.year) ? kDaysToMonth366 : kDaysToMonth365;
    int64_t m = 1;
    while (n >= table[m]) ++m;
    t.month = m;
    t.day = n - table[m - 1] + 1;
    const int64_t inDay = ticks % kTicksPerDay;
    t.hour = inDay / kTicksPerHour;
    t.minute = inDay / kTicksPerMinute % 60;
    t.second = inDay / kTicksPerSecond % 60;
    t.millisecond = inDay / kTicksPerMillisecond % 1000;
    t.subMillisecondTicks = inDay % kTicksPerMillisecond;
    return t;
}

int64_t AddTicks(int64_t date, int64_t span) {
    int64_t sum = 0;
    if (__builtin_add_overflow(date, span, &sum) || sum < 0 || sum > kMaxTicks)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return sum;
}

int64_t SpanTicks(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
    // 128 bits hold the intermediate values, so large components of opposite sign can cancel
    // before the range check.
    __int128 ms = static_cast<__int128>(days) * 86'400'000 + static_cast<__int128>(hours) * 3'600'000 +
                  static_cast<__int128>(minutes) * 60'000 + static_cast<__int128>(seconds) * 1'000 + milliseconds;
    const __int128 ticks = ms * kTicksPerMillisecond;
    if (ticks > INT64_MAX || ticks < INT64_MIN) SpanOverflow();
    return static_cast<int64_t>(ticks);
}

int64_t RoundedSpan(double value, double millisecondsPerUnit) {
    if (std::isnan(value)) throw std::invalid_argument("TimeSpan does not accept floating point Not-a-Number values.");
    // The cast below truncates, so half a millisecond is added away from zero first: 2.5 ms
    // becomes 3.0 and -2.5 becomes -3.0.
    const double ms = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    constexpr double kMaxMs = static_cast<double>(INT64_MAX / kTicksPerMillisecond);
    if (!(ms < kMaxMs && ms > -kMaxMs)) SpanOverflow();
    return static_cast<int64_t>(ms) * kTicksPerMillisecond;
}

}  // namespace Kestrune::DateTimeUtil
