/*
 * Offers date arithmetic, comparison, conversion and formatting on tables of fields and on loose
 * field arguments. The usual path is that RawGet or TicksFromFields checks the fields and turns
 * them into ticks, the work is done on that number, and RawSet or Unpack splits the result again.
 * The tables carry no zone, so whether a value is local or UTC is up to the caller; the calls for
 * the current local time add the device's offset. Results are computed before they are stored, so
 * a result date may be the same object as an input.
 */
#include "kestrune/core/datetime/lua_date_time.h"

#include <cmath>
#include <stdexcept>

#include "kestrune/core/datetime/date_format.h"
#include "kestrune/core/datetime/date_ticks.h"
#include "kestrune/core/datetime/device_environment.h"

namespace Kestrune::DateTimeUtil {
namespace {

// Both limits are exclusive: the first is the day before 0100-01-01, the second the day after
// 9999-12-31.
constexpr double kOleMinDays = -657'435.0;
constexpr double kOleMaxDays = 2'958'466.0;
constexpr int64_t kMillisPerDay = 86'400'000;
// 36'524 days make the first century, and the last 365 of them are year 100 itself.
constexpr int64_t kOleMinTicks = (36'524 - 365) * kTicksPerDay;  // 0100-01-01

// Rounds toward negative infinity, where C++ division rounds toward zero: -5 by 10 gives -1, not
// 0. This matters for times before 1970. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t SixFields(const LuaDate& d) { return TicksFromFields(d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second, 0); }

LuaDateTime::Fields7 Unpack(int64_t ticks) {
    const CivilTime t = FieldsFromTicks(ticks);
    return {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
}

// Shared by the Add calls that take a fractional amount. The span is rounded to whole milliseconds
// before it is added: 1.5 hours is 5'400'000 ms. A throw leaves result untouched.
void AddRounded(LuaDate& result, const LuaDate& dateTime, double value, double millisecondsPerUnit) {
    LuaDateTime::RawSet(result, AddTicks(LuaDateTime::RawGet(dateTime), RoundedSpan(value, millisecondsPerUnit)));
}

// The ticks become a double before the division, so the fraction survives: 15'000'000 ticks are
// 1.5 seconds.
double Seconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }
double Milliseconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerMillisecond; }

int64_t LocalOffsetTicks(int64_t unixTicks) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    // The argument false marks the time as UTC, since it comes straight from the clock. ICU takes
    // milliseconds, and the floor keeps a time before 1970 in the millisecond it belongs to.
    DeviceTimeZone()->getOffset(static_cast<UDate>(FloorDiv(unixTicks, kTicksPerMillisecond)), false, raw, dst,
                                status);
    if (U_FAILURE(status)) throw std::runtime_error("The device time zone offset is unavailable.");
    return static_cast<int64_t>(raw + dst) * kTicksPerMillisecond;
}

}  // namespace

// Checks the fields each time, so a table edited into something like 30 February throws
// std::out_of_range in the call that reads it.
int64_t LuaDateTime::RawGet(const LuaDate& d) {
    return TicksFromFields(d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second, d.Millisecond);
}

void LuaDateTime::RawSet(LuaDate& table, int64_t ticks) {
    const CivilTime t = FieldsFromTicks(ticks);
    table = {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond};
}

int64_t LuaDateTime::RawGetSpan(const LuaSpan& s) { return SpanTicks(s.Day, s.Hour, s.Minute, s.Second, s.Millisecond); }

void LuaDateTime::RawSetSpan(LuaSpan& table, int64_t ticks) {
    // Division truncates toward zero, so in a negative span each part carries the sign: -90
    // minutes becomes -1 hour and -30 minutes, which RawGetSpan adds back to -90.
    table = {ticks / kTicksPerDay, ticks / kTicksPerHour % 24, ticks / kTicksPerMinute % 60,
             ticks / kTicksPerSecond % 60, ticks / kTicksPerMillisecond % 1000};
}

int64_t LuaDateTime::UtcNowTicks() { return kUnixEpochTicks + UnixTicksNow(); }

int64_t LuaDateTime::NowTicks() {
    // The clock is read once, so the offset belongs to the same instant that is returned.
    const int64_t unix = UnixTicksNow();
    return kUnixEpochTicks + unix + LocalOffsetTicks(unix);
}

void LuaDateTime::GetNow(LuaDate& result) { RawSet(result, NowTicks()); }
void LuaDateTime::GetUtcNow(LuaDate& result) { RawSet(result, UtcNowTicks()); }

void LuaDateTime::FromSecondsSinceUnixEpoch(LuaDate& result, double seconds) {
    // Rounding happens in milliseconds, so 1.0006 seconds lands 1001 ms after the epoch.
    RawSet(result, AddTicks(kUnixEpochTicks, RoundedSpan(seconds, 1000)));
}

void LuaDateTime::FromMillisecondsSinceUnixEpoch(LuaDate& result, double milliseconds) {
    RawSet(result, AddTicks(kUnixEpochTicks, RoundedSpan(milliseconds, 1)));
}

void LuaDateTime::Get(LuaDate& result, int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                      int64_t second, int64_t millisecond) {
    RawSet(result, TicksFromFields(year, month, day, hour, minute, second, millisecond));
}

void LuaDateTime::FromOADate(LuaDate& result, double value) {
    // Written as a negated test so that NaN is rejected too.
    if (!(value < kOleMaxDays && value > kOleMinDays)) throw std::invalid_argument("Not a legal OleAut date.");
    // Rounded to whole milliseconds first. For -1.25 that is -108'000'000; its remainder of
    // -21'600'000 is turned positive, giving -64'800'000, or 1899-12-29 06:00: one day back, then
    // six hours forward.
    int64_t millis = static_cast<int64_t>(value * kMillisPerDay + (value >= 0 ? 0.5 : -0.5));
    // The fraction of a negative value is still a positive time of day.
    if (millis < 0) millis -= (millis % kMillisPerDay) * 2;
    millis += kOleEpochTicks / kTicksPerMillisecond;
    // Rounding can lift a value just under the upper limit to midnight of year 10000, so the range
    // is checked again.
    if (millis < 0 || millis > kMaxTicks / kTicksPerMillisecond) throw std::invalid_argument("Not a legal OleAut date.");
    RawSet(result, millis * kTicksPerMillisecond);
}

double LuaDateTime::ToOADate(const LuaDate& dateTime) {
    int64_t ticks = RawGet(dateTime);
    // Times on 0001-01-01 are taken as times alone: 06:00 on that day gives 0.25, and midnight
    // gives 0.
    if (ticks == 0) return 0.0;
    if (ticks < kTicksPerDay) ticks += kOleEpochTicks;  // a bare time of day
    if (ticks < kOleMinTicks) throw std::overflow_error("Not a legal OleAut date.");
    int64_t millis = (ticks - kOleEpochTicks) / kTicksPerMillisecond;
    if (millis < 0) {
        const int64_t frac = millis % kMillisPerDay;
        // Reverses the folding in FromOADate. 1899-12-29 06:00 is -64'800'000 ms, and taking off
        // twice 21'600'000 gives -108'000'000, or -1.25. Whole days need no change.
        if (frac != 0) millis -= (kMillisPerDay + frac) * 2;
    }
    return static_cast<double>(millis) / kMillisPerDay;
}

LuaDateTime::Fields7 LuaDateTime::GetNowUnpack() { return Unpack(NowTicks()); }
LuaDateTime::Fields7 LuaDateTime::GetUtcNowUnpack() { return Unpack(UtcNowTicks()); }
LuaDateTime::Fields7 LuaDateTime::GetUnpack(const LuaDate& dateTime) { return Unpack(RawGet(dateTime)); }

// Comparisons go through ticks, so an invalid field on either side throws instead of comparing as
// false.
bool LuaDateTime::Bigger(const LuaDate& a, const LuaDate& b) { return RawGet(a) > RawGet(b); }
bool LuaDateTime::BiggerEqaul(const LuaDate& a, const LuaDate& b) { return RawGet(a) >= RawGet(b); }
bool LuaDateTime::Equal(const LuaDate& a, const LuaDate& b) { return RawGet(a) == RawGet(b); }
bool LuaDateTime::Smaller(const LuaDate& a, const LuaDate& b) { return RawGet(a) < RawGet(b); }
bool LuaDateTime::SmallerEqaul(const LuaDate& a, const LuaDate& b) { return RawGet(a) <= RawGet(b); }

void LuaDateTime::AddDays(LuaDate& r, const LuaDate& d, double v) { AddRounded(r, d, v, 86'400'000); }
void LuaDateTime::AddHours(LuaDate& r, const LuaDate& d, double v) { AddRounded(r, d, v, 3'600'000); }
void LuaDateTime::AddMinites(LuaDate& r, const LuaDate& d, double v) { AddRounded(r, d, v, 60'000); }
void LuaDateTime::AddSeconds(LuaDate& r, const LuaDate& d, double v) { AddRounded(r, d, v, 1'000); }
void LuaDateTime::AddMilliseconds(LuaDate& r, const LuaDate& d, double v) { AddRounded(r, d, v, 1); }

void LuaDateTime::AddTimeSpan(LuaDate& result, const LuaDate& dateTime, int64_t spanDay, int64_t spanHour,
                              int64_t spanMinute, int64_t spanSecond, int64_t spanMillisecond) {
    AddTimeSpan(result, dateTime, LuaSpan{spanDay, spanHour, spanMinute, spanSecond, spanMillisecond});
}

void LuaDateTime::AddTimeSpan(LuaDate& result, const LuaDate& dateTime, const LuaSpan& span) {
    // The parts of the span need not be normalised: 25 hours or -90 minutes are summed into one
    // tick count.
    RawSet(result, AddTicks(RawGet(dateTime), RawGetSpan(span)));
}

std::array<int64_t, 4> LuaDateTime::AddTimeSpanUnpackHour(int64_t year, int64_t month, int64_t day, int64_t hour,
                                                          int64_t spanDay, int64_t spanHour) {
    // Minutes and below start at zero and the span has none, so the four values returned lose
    // nothing. The longer variants below work the same way.
    const auto f = Unpack(AddTicks(TicksFromFields(year, month, day, hour, 0, 0, 0), SpanTicks(spanDay, spanHour, 0, 0, 0)));
    return {f[0], f[1], f[2], f[3]};
}

std::array<int64_t, 5> LuaDateTime::AddTimeSpanUnpackMinute(int64_t year, int64_t month, int64_t day, int64_t hour,
                                                            int64_t minute, int64_t spanDay, int64_t spanHour,
                                                            int64_t spanMinute) {
    const auto f = Unpack(AddTicks(TicksFromFields(year, month, day, hour, minute, 0, 0),
                                   SpanTicks(spanDay, spanHour, spanMinute, 0, 0)));
    return {f[0], f[1], f[2], f[3], f[4]};
}

std::array<int64_t, 6> LuaDateTime::AddTimeSpanUnpackSecond(int64_t year, int64_t month, int64_t day, int64_t hour,
                                                            int64_t minute, int64_t second, int64_t spanDay,
                                                            int64_t spanHour, int64_t spanMinute,
                                                            int64_t spanSecond) {
    const auto f = Unpack(AddTicks(TicksFromFields(year, month, day, hour, minute, second, 0),
                                   SpanTicks(spanDay, spanHour, spanMinute, spanSecond, 0)));
    return {f[0], f[1], f[2], f[3], f[4], f[5]};
}

LuaDateTime::Fields7 LuaDateTime::AddTimeSpanUnpackMillisecond(int64_t year, int64_t month, int64_t day,
                                                               int64_t hour, int64_t minute, int64_t second,
                                                               int64_t millisecond, int64_t spanDay,
                                                               int64_t spanHour, int64_t spanMinute,
                                                               int64_t spanSecond, int64_t spanMillisecond) {
    return Unpack(AddTicks(TicksFromFields(year, month, day, hour, minute, second, millisecond),
                           SpanTicks(spanDay, spanHour, spanMinute, spanSecond, spanMillisecond)));
}

void LuaDateTime::SubtractTimeSpan(const LuaDate& a, const LuaDate& b, LuaSpan& timeSpan) {
    // Both operands lie in 0..kMaxTicks, so the difference cannot overflow; it is negative when a
    // is earlier than b.
    RawSetSpan(timeSpan, RawGet(a) - RawGet(b));
}

std::array<int64_t, 5> LuaDateTime::SubtractUnpackTimeSpan(const LuaDate& a, const LuaDate& b) {
    LuaSpan s;
    SubtractTimeSpan(a, b, s);
    return {s.Day, s.Hour, s.Minute, s.Second, s.Millisecond};
}

// Counts the milliseconds of both tables, so the result may have a fraction; the overload with
// loose fields works in whole seconds.
double LuaDateTime::SubtractSeconds(const LuaDate& a, const LuaDate& b) { return Seconds(RawGet(a) - RawGet(b)); }

double LuaDateTime::SubtractSeconds(int64_t y1, int64_t mo1, int64_t d1, int64_t h1, int64_t mi1, int64_t s1,
                                    int64_t y2, int64_t mo2, int64_t d2, int64_t h2, int64_t mi2, int64_t s2) {
    return Seconds(TicksFromFields(y1, mo1, d1, h1, mi1, s1, 0) - TicksFromFields(y2, mo2, d2, h2, mi2, s2, 0));
}

double LuaDateTime::SubtractMilliseconds(const LuaDate& a, const LuaDate& b) {
    return Milliseconds(RawGet(a) - RawGet(b));
}

double LuaDateTime::SubtractMilliseconds(int64_t y1, int64_t mo1, int64_t d1, int64_t h1, int64_t mi1, int64_t s1,
                                         int64_t ms1, int64_t y2, int64_t mo2, int64_t d2, int64_t h2,
                                         int64_t mi2, int64_t s2, int64_t ms2) {
    return Milliseconds(TicksFromFields(y1, mo1, d1, h1, mi1, s1, ms1) -
                        TicksFromFields(y2, mo2, d2, h2, mi2, s2, ms2));
}

// Takes the date as it stands, with no zone shift, and ignores its milliseconds, unlike
// GetMillisecondsUnixEpoch.
double LuaDateTime::GetSecondsUnixEpoch(const LuaDate& d) { return Seconds(SixFields(d) - kUnixEpochTicks); }

double LuaDateTime::GetSecondsUnixEpoch(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                        int64_t second) {
    return Seconds(TicksFromFields(year, month, day, hour, minute, second, 0) - kUnixEpochTicks);
}

double LuaDateTime::GetMillisecondsUnixEpoch(const LuaDate& d) { return Milliseconds(RawGet(d) - kUnixEpochTicks); }

double LuaDateTime::GetMillisecondsUnixEpoch(int64_t year, int64_t month, int64_t day, int64_t hour,
                                             int64_t minute, int64_t second, int64_t millisecond) {
    return Milliseconds(TicksFromFields(year, month, day, hour, minute, second, millisecond) - kUnixEpochTicks);
}

double LuaDateTime::GetNowSecondsUnixEpoch() {
    // Measures the local wall clock against 1970-01-01 00:00, so in a zone at +08:00 it is 28'800
    // more than GetUtcNowSecondsUnixEpoch at the same instant.
    return static_cast<double>(FloorDiv(NowTicks() - kUnixEpochTicks, kTicksPerSecond));
}
double LuaDateTime::GetNowMillisecondsUnixEpoch() {
    return static_cast<double>(FloorDiv(NowTicks() - kUnixEpochTicks, kTicksPerMillisecond));
}
double LuaDateTime::GetUtcNowSecondsUnixEpoch() {
    return static_cast<double>(FloorDiv(UtcNowTicks() - kUnixEpochTicks, kTicksPerSecond));
}
double LuaDateTime::GetUtcNowMillisecondsUnixEpoch() {
    return static_cast<double>(FloorDiv(UtcNowTicks() - kUnixEpochTicks, kTicksPerMillisecond));
}

// Whole units, cut toward zero by the integer division before the cast: 5'400 seconds give 1 hour
// and -5'400 give -1.
double LuaDateTime::TotalHoursFromSeconds(int64_t s) { return static_cast<double>(s / 3'600); }
double LuaDateTime::TotalDaysFromSeconds(int64_t s) { return static_cast<double>(s / 86'400); }
double LuaDateTime::TotalMinutesFromSeconds(int64_t s) { return static_cast<double>(s / 60); }
double LuaDateTime::TotalHoursFromMilliseconds(int64_t ms) { return static_cast<double>(ms / 3'600'000); }
double LuaDateTime::TotalDaysFromMilliseconds(int64_t ms) { return static_cast<double>(ms / 86'400'000); }
double LuaDateTime::TotalMinutesFromMilliseconds(int64_t ms) { return static_cast<double>(ms / 60'000); }

std::string LuaDateTime::ToString(std::string_view format, const LuaDate& dateTime) {
    // The temporary culture and zone live until the end of the full expression, which covers the
    // call that holds references to them.
    return FormatDateTime(format, RawGet(dateTime), DeviceCulture(), *DeviceTimeZone());
}

std::string LuaDateTime::ToString(std::string_view format, int64_t year, int64_t month, int64_t day, int64_t hour,
                                  int64_t minute, int64_t second, int64_t millisecond) {
    return FormatDateTime(format, TicksFromFields(year, month, day, hour, minute, second, millisecond),
                          DeviceCulture(), *DeviceTimeZone());
}

}  // namespace Kestrune::DateTimeUtil
