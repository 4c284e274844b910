#pragma once
// Calendar values as 100-ns ticks since 0001-01-01 00:00 (proleptic Gregorian, years 1..9999).
#include <cstdint>

namespace Kestrune::DateTimeUtil {

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
inline constexpr int64_t kDaysTo10000 = 3'652'059;
inline constexpr int64_t kMaxTicks = kDaysTo10000 * kTicksPerDay - 1;  // 9999-12-31 23:59:59.9999999
inline constexpr int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;     // 1970-01-01
inline constexpr int64_t kOleEpochTicks = 693'593 * kTicksPerDay;      // 1899-12-30

struct CivilTime {
    int64_t year, month, day, hour, minute, second, millisecond;
    int64_t subMillisecondTicks = 0;  // 0..9999
    int dayOfWeek = 0;                // 0 Sunday .. 6 Saturday
};

bool IsLeapYear(int64_t year);
int64_t DaysInMonth(int64_t year, int64_t month);

// Validated fields to ticks; std::out_of_range for a field outside its range.
int64_t TicksFromFields(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
                        int64_t millisecond);
CivilTime FieldsFromTicks(int64_t ticks);

// date + span; std::out_of_range when the sum leaves years 1..9999.
int64_t AddTicks(int64_t date, int64_t span);
// A span from components in any range; std::overflow_error beyond the tick range.
int64_t SpanTicks(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds);
// value × millisecondsPerUnit rounded half away from zero to whole milliseconds, as ticks.
// std::invalid_argument for NaN; std::overflow_error beyond the tick range.
int64_t RoundedSpan(double value, double millisecondsPerUnit);

}  // namespace Kestrune::DateTimeUtil
