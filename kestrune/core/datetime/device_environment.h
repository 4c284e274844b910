#pragma once
// The device's culture, time zone and clock: from the environment (LC_ALL / LC_TIME / LANG, TZ and the
// system clock) unless a test overrides them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace Kestrune::DateTimeUtil {

// ICU locale of the device culture ("zh_TW" for LANG=zh_TW.UTF-8; "en_US_POSIX" for C or POSIX).
icu::Locale DeviceCulture();
// An ICU locale id, or none to return to the environment.
void SetDeviceCultureOverride(std::optional<std::string> localeId);

// The device time zone; TZ as ICU reads it.
std::unique_ptr<icu::TimeZone> DeviceTimeZone();
// An Olson id ("Asia/Taipei"), or none to return to the environment; std::invalid_argument when unknown.
void SetDeviceTimeZoneOverride(std::optional<std::string> zoneId);

// Unix time in 100-ns ticks now.
int64_t UnixTicksNow();
// A fixed Unix time in 100-ns ticks, or none to return to the system clock.
void SetClockOverride(std::optional<int64_t> unixTicks);

}  // namespace Kestrune::DateTimeUtil
