/*
 * Supplies the culture, the zone and the current time, each from an override if one is set and
 * otherwise from the host. The overrides sit in one process-wide state that the setters replace.
 * The getters read it afresh on each call, so a change takes effect at the next one.
 */
#include "kestrune/core/datetime/device_environment.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

namespace Kestrune::DateTimeUtil {
namespace {

struct Overrides {
    std::optional<std::string> culture;
    std::optional<std::string> zone;
    std::optional<int64_t> clock;
};

Overrides& State() {
    static Overrides state;
    return state;
}

std::string CultureFromEnvironment() {
    // LC_ALL beats LC_TIME, which beats LANG, as in POSIX. An empty variable counts as unset.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string id(value);
        id = id.substr(0, id.find_first_of(".@"));  // drop the code set and modifier
        if (id == "C" || id == "POSIX") return "en_US_POSIX";
        return id;
    }
    return "en_US_POSIX";
}

}  // namespace

icu::Locale DeviceCulture() {
    const auto& s = State();
    return icu::Locale::createCanonical((s.culture ? *s.culture : CultureFromEnvironment()).c_str());
}

void SetDeviceCultureOverride(std::optional<std::string> localeId) { State().culture = std::move(localeId); }

std::unique_ptr<icu::TimeZone> DeviceTimeZone() {
    const auto& s = State();
    if (s.zone) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(s.zone->c_str()));
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

void SetDeviceTimeZoneOverride(std::optional<std::string> zoneId) {
    if (zoneId) {
        // ICU answers an unknown id with its unknown zone, not with null. The check runs before
        // the store, so a rejected id leaves the previous override in place.
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(zoneId->c_str()));
        if (*zone == icu::TimeZone::getUnknown())
            throw std::invalid_argument(fmt::format("Unknown time zone \"{}\"", *zoneId));
    }
    State().zone = std::move(zoneId);
}

int64_t UnixTicksNow() {
    if (State().clock) return *State().clock;
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // system_clock counts from the Unix epoch, so no shift is needed.
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void SetClockOverride(std::optional<int64_t> unixTicks) { State().clock = unixTicks; }

}  // namespace Kestrune::DateTimeUtil
