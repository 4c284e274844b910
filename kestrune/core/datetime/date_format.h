#pragma once
// The custom date-time pattern language ("yyyy-MM-dd HH:mm:ss.fff", "dddd", "tt", quoted text, ...)
// and its one-letter standard forms, with names and separators of an ICU culture.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace Kestrune::DateTimeUtil {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Formats the date of `ticks` (no zone conversion; `zone` only supplies "z" offsets) as UTF-8.
// An empty pattern gives the culture's general date and time form. FormatError for an invalid pattern.
std::string FormatDateTime(std::string_view pattern, int64_t ticks, const icu::Locale& culture,
                           const icu::TimeZone& zone);

}  // namespace Kestrune::DateTimeUtil
