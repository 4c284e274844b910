/*
 * Renders a tick count as UTF-8 text for a culture. FormatDateTime sends an empty or one-character
 * pattern to Standard, which uses ICU's own styles or a fixed pattern, and a longer one to
 * CustomFormatter, which walks it run by run and appends to one buffer. Both ways show the stored
 * fields without shifting them to a zone: the ICU formats get a GMT calendar, and CustomFormatter
 * splits the ticks itself. Malformed patterns end in FormatError.
 */
#include "kestrune/core/datetime/date_format.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

#include <fmt/format.h>

#include "kestrune/core/datetime/date_ticks.h"

namespace Kestrune::DateTimeUtil {
namespace {

using icu::UnicodeString;

void Check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) throw FormatError(fmt::format("{} failed: {}", what, u_errorName(status)));
}

// A proleptic Gregorian calendar in GMT, so that fields are formatted exactly as stored.
std::unique_ptr<icu::Calendar> FieldCalendar(const icu::Locale& culture) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of its zone, so it gets a clone; getGMT returns an object that
    // ICU keeps.
    auto cal = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), culture, status);
    Check(status, "Calendar");
    // Moves the switch from the Julian calendar millions of years back. With ICU's default of
    // 1582, earlier dates would be formatted with Julian fields and disagree with FieldsFromTicks.
    cal->setGregorianChange(-1.8e17, status);
    Check(status, "Calendar");
    return cal;
}

UDate ToUDate(int64_t ticks) {
    return static_cast<double>((ticks - kUnixEpochTicks) / kTicksPerMillisecond);
}

std::string FormatWith(std::unique_ptr<icu::DateFormat> format, int64_t ticks, const icu::Locale& culture) {
    if (!format) throw FormatError("The culture has no date format.");
    // adoptCalendar takes ownership, hence release. It also replaces the zone the format was
    // created with, which would otherwise shift the hour.
    format->adoptCalendar(FieldCalendar(culture).release());
    UnicodeString out;
    format->format(ToUDate(ticks), out);
    std::string utf8;
    return out.toUTF8String(utf8);
}

// Lets ICU order the fields of a skeleton for the culture: "yMMMM" puts the month first in some
// languages and the year first in others.
std::string FormatSkeleton(const char* skeleton, int64_t ticks, const icu::Locale& culture) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> gen(
        icu::DateTimePatternGenerator::createInstance(culture, status));
    Check(status, "Pattern generator");
    const UnicodeString pattern = gen->getBestPattern(UnicodeString(skeleton), status);
    Check(status, "Pattern generator");
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, culture, status);
    Check(status, "Date format");
    return FormatWith(std::move(format), ticks, culture);
}

// The literal between the first two fields of an ICU pattern ("/" of "M/d/yy").
UnicodeString SeparatorOf(const icu::DateFormat* format, UnicodeString fallback) {
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format);
    // A null format also lands here, because dynamic_cast of null is null.
    if (!simple) return fallback;
    UnicodeString pattern;
    simple->toPattern(pattern);
    int32_t i = 0;
    // A leading day period is not taken for the first field: "a h:mm:ss" skips the "a" and yields
    // the ":" after the hour.
    auto letter = [&](int32_t k) { return u_isalpha(pattern[k]) != 0; };
    while (i < pattern.length() && !(letter(i) && pattern[i] != u'a' && pattern[i] != u'B')) ++i;
    while (i < pattern.length() && letter(i)) ++i;
    int32_t end = i;
    while (end < pattern.length() && !letter(end) && pattern[end] != u'\'') ++end;
    // No literal, or no second field after it, leaves nothing to take. A quote ends the scan as
    // well, so "d 'de' M" offers only the blank before it.
    if (end == i || end == pattern.length()) return fallback;
    UnicodeString sep = pattern.tempSubStringBetween(i, end);
    // trim works in place, so the ". " of "d. M. yyyy" comes back as "."; a separator of blanks
    // alone gives way to the fallback.
    return sep.trim().isEmpty() ? fallback : sep;
}

// Formats one tick count with one custom pattern. Run appends to out_ and does not clear it, so an
// object serves a single Run. The culture and zone are held by reference and must outlive it.
class CustomFormatter {
public:
    CustomFormatter(int64_t ticks, const icu::Locale& culture, const icu::TimeZone& zone)
        : ticks_(ticks), t_(FieldsFromTicks(ticks)), culture_(culture), zone_(zone) {
        UErrorCode status = U_ZERO_ERROR;
        symbols_ = std::make_unique<icu::DateFormatSymbols>(culture, status);
        Check(status, "Date symbols");
    }

    std::string Run(std::string_view utf8) {
        const UnicodeString pattern = UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
        // Must be settled before Format starts, since a month name may come before the day number,
        // as in "MMMM d".
        genitive_ = HasDayNumber(pattern);
        Format(pattern, false);
        std::string out;
        return out_.toUTF8String(out);
    }

private:
    // True if the pattern has a run of one or two 'd', which prints the day of the month. "dddd,
    // MMMM" gives false, because longer runs print a weekday name.
    static bool HasDayNumber(const UnicodeString& p) {
        for (int32_t i = 0; i < p.length();) {
            int32_t n = 1;
            while (i + n < p.length() && p[i + n] == p[i]) ++n;
            if (p[i] == u'd' && n <= 2) return true;
            i += n;
        }
        return false;
    }

    void Digits(int64_t value, int width) { out_.append(UnicodeString::fromUTF8(fmt::format("{:0{}}", value, width))); }

    const UnicodeString& Name(const UnicodeString* names, int32_t count, int32_t index) {
        static const UnicodeString empty;
        return index >= 0 && index < count ? names[index] : empty;
    }

    void DayName(bool full) {
        int32_t count = 0;
        const auto* names = symbols_->getWeekdays(count, icu::DateFormatSymbols::FORMAT,
                                                  full ? icu::DateFormatSymbols::WIDE
                                                       : icu::DateFormatSymbols::ABBREVIATED);
        out_.append(Name(names, count, t_.dayOfWeek + 1));  // ICU counts Sunday as 1
    }

    // With a day number in the pattern the month takes its FORMAT form, which in languages such as
    // Russian is the genitive; otherwise it takes the STANDALONE form.
    void MonthName(bool full) {
        int32_t count = 0;
        const auto* names = symbols_->getMonths(
            count, genitive_ ? icu::DateFormatSymbols::FORMAT : icu::DateFormatSymbols::STANDALONE,
            full ? icu::DateFormatSymbols::WIDE : icu::DateFormatSymbols::ABBREVIATED);
        out_.append(Name(names, count, static_cast<int32_t>(t_.month - 1)));
    }

    void Designator(bool full) {
        int32_t count = 0;
        const auto* names = symbols_->getAmPmStrings(count);
        const UnicodeString& d = Name(names, count, t_.hour < 12 ? 0 : 1);
        // A single 't' keeps only the first UTF-16 unit, "P" of "PM"; an empty designator stays
        // empty.
        out_.append(full ? d : d.tempSubString(0, d.isEmpty() ? 0 : 1));
    }

    void Era() {
        int32_t count = 0;
        const auto* eras = symbols_->getEras(count);
        out_.append(Name(eras, count, 1));
    }

    void Offset(int len) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t raw = 0, dst = 0;
        // The argument true marks the ticks as local wall-clock time, so the offset is the one in
        // force on that date, daylight saving included.
        zone_.getOffset(ToUDate(ticks_), true, raw, dst, status);
        Check(status, "Time zone");
        const int64_t minutes = (raw + dst) / 60000;
        // The sign is written once and the parts come from the absolute value. For -210 minutes
        // "z" gives "-3", "zz" gives "-03" and "zzz" gives "-03:30".
        const int64_t a = minutes < 0 ? -minutes : minutes;
        out_.append(minutes < 0 ? u'-' : u'+');
        if (len == 1) Digits(a / 60, 1);
        else Digits(a / 60, 2);
        if (len >= 3) {
            out_.append(u':');
            Digits(a % 60, 2);
        }
    }

    void Fraction(int len, bool trimmed) {
        if (len > 7) throw FormatError("Input string was not in a correct format.");
        int64_t fraction = ticks_ % kTicksPerSecond;
        // Seven digits reach down to one tick, so each digit not asked for divides by ten, without
        // rounding: 1'230'000 ticks at three digits become 123.
        for (int k = len; k < 7; ++k) fraction /= 10;
        if (!trimmed) return Digits(fraction, len);
        // With 'F' a zero fraction vanishes along with a point just before it, so "ss.FFF" prints
        // "05". The early return also keeps the loop below from running forever on zero.
        if (fraction == 0) {
            if (out_.length() > 0 && out_[out_.length() - 1] == u'.') out_.remove(out_.length() - 1, 1);
            return;
        }
        while (fraction % 10 == 0) {
            fraction /= 10;
            --len;
        }
        Digits(fraction, len);
    }

    const UnicodeString& Separator(bool date) {
        // Both separators are looked up at the first ':' or '/' and kept for the rest of the
        // pattern. They come from the culture's short date and medium time.
        if (!separatorsKnown_) {
            std::unique_ptr<icu::DateFormat> d(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, culture_));
            std::unique_ptr<icu::DateFormat> t(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, culture_));
            dateSeparator_ = SeparatorOf(d.get(), u"/");
            timeSeparator_ = SeparatorOf(t.get(), u":");
            separatorsKnown_ = true;
        }
        return date ? dateSeparator_ : timeSeparator_;
    }

    // Takes one run of equal characters at a time. len starts as the length of the run and must
    // end as the number of characters consumed, so cases that use fewer or more set it again.
    void Format(const UnicodeString& p, bool single) {
        for (int32_t i = 0; i < p.length();) {
            const char16_t c = p[i];
            int len = 1;
            while (i + len < p.length() && p[i + len] == c) ++len;
            switch (c) {
                case u'g': Era(); break;
                // Hours 0 and 12 both print 12. A run longer than two is consumed whole but still
                // pads to two digits.
                case u'h': Digits(t_.hour % 12 == 0 ? 12 : t_.hour % 12, len > 2 ? 2 : len); break;
                case u'H': Digits(t_.hour, len > 2 ? 2 : len); break;
                case u'm': Digits(t_.minute, len > 2 ? 2 : len); break;
                case u's': Digits(t_.second, len > 2 ? 2 : len); break;
                case u'f': Fraction(len, false); break;
                case u'F': Fraction(len, true); break;
                case u't': Designator(len > 1); break;
                case u'd':
                    if (len <= 2) Digits(t_.day, len);
                    else DayName(len > 3);
                    break;
                case u'M':
                    if (len <= 2) Digits(t_.month, len);
                    else MonthName(len > 3);
                    break;
                case u'y':
                    // For 2005 "y" gives "5", "yy" gives "05" and "yyyy" gives "2005".
                    if (len <= 2) Digits(t_.year % 100, len);
                    else Digits(t_.year, len);
                    break;
                case u'z': Offset(len); break;
                case u'K': break;  // the values carry no zone
                case u':':
                case u'/':
                    out_.append(Separator(c == u'/'));
                    len = 1;
                    break;
                case u'\'':
                case u'"': len = Quoted(p, i); break;
                case u'%':
                    if (single || i + 1 >= p.length() || p[i + 1] == u'%')
                        throw FormatError("Input string was not in a correct format.");
                    // '%' lets a single letter act as a custom pattern, where alone it would be
                    // read as a standard form: "d" is the short date, "%d" the day number.
                    Format(UnicodeString(p[i + 1]), true);
                    len = 2;
                    break;
                case u'\\':
                    if (i + 1 >= p.length()) throw FormatError("Input string was not in a correct format.");
                    out_.append(p[i + 1]);
                    len = 2;
                    break;
                default:
                    out_.append(c);
                    len = 1;
                    break;
            }
            i += len;
        }
    }

    // Copies quoted text from p[start]; returns the characters consumed.
    int Quoted(const UnicodeString& p, int32_t start) {
        const char16_t quote = p[start];
        int32_t i = start + 1;
        for (;;) {
            if (i >= p.length()) throw FormatError(fmt::format("Cannot find a matching quote character for the character '{}'.", static_cast<char>(quote)));
            const char16_t c = p[i++];
            if (c == quote) break;
            // A backslash works inside quotes too, and can carry the quote character itself into
            // the output.
            if (c == u'\\') {
                if (i >= p.length()) throw FormatError("Input string was not in a correct format.");
                out_.append(p[i++]);
            } else {
                out_.append(c);
            }
        }
        return i - start;
    }

    int64_t ticks_;
    CivilTime t_;
    const icu::Locale& culture_;
    const icu::TimeZone& zone_;
    std::unique_ptr<icu::DateFormatSymbols> symbols_;
    UnicodeString out_;
    bool genitive_ = false;
    bool separatorsKnown_ = false;
    UnicodeString dateSeparator_, timeSeparator_;
};

std::string Standard(char c, int64_t ticks, const icu::Locale& culture, const icu::TimeZone& zone) {
    using D = icu::DateFormat;
    auto both = [&](D::EStyle date, D::EStyle time) {
        return FormatWith(std::unique_ptr<D>(D::createDateTimeInstance(date, time, culture)), ticks, culture);
    };
    // The fixed forms take their names from the US locale, and the ':' in their patterns is quoted
    // so that no culture's separator replaces it.
    auto invariant = [&](const char* pattern) {
        return CustomFormatter(ticks, icu::Locale::getUS(), zone).Run(pattern);
    };
    switch (c) {
        case 'd': return FormatWith(std::unique_ptr<D>(D::createDateInstance(D::kShort, culture)), ticks, culture);
        case 'D': return FormatWith(std::unique_ptr<D>(D::createDateInstance(D::kFull, culture)), ticks, culture);
        case 't': return FormatWith(std::unique_ptr<D>(D::createTimeInstance(D::kShort, culture)), ticks, culture);
        case 'T': return FormatWith(std::unique_ptr<D>(D::createTimeInstance(D::kMedium, culture)), ticks, culture);
        case 'f': return both(D::kFull, D::kShort);
        case 'F':
        case 'U': return both(D::kFull, D::kMedium);
        case 'g': return both(D::kShort, D::kShort);
        case 'G': return both(D::kShort, D::kMedium);
        case 'm':
        case 'M': return FormatSkeleton("MMMMd", ticks, culture);
        case 'y':
        case 'Y': return FormatSkeleton("yMMMM", ticks, culture);
        case 'o':
        case 'O': return invariant("yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff");
        case 'r':
        case 'R': return invariant("ddd, dd MMM yyyy HH':'mm':'ss 'GMT'");
        case 's': return invariant("yyyy'-'MM'-'dd'T'HH':'mm':'ss");
        case 'u': return invariant("yyyy'-'MM'-'dd HH':'mm':'ss'Z'");
        default: throw FormatError("Input string was not in a correct format.");
    }
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, int64_t ticks, const icu::Locale& culture,
                           const icu::TimeZone& zone) {
    if (pattern.empty()) return Standard('G', ticks, culture, zone);
    // A single character is not treated as literal text, so one that Standard does not list, such
    // as "x", is an error.
    if (pattern.size() == 1) return Standard(pattern[0], ticks, culture, zone);
    return CustomFormatter(ticks, culture, zone).Run(pattern);
}

}  // namespace Kestrune::DateTimeUtil
