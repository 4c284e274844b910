/*
 * Both strings are upper-cased into UTF-16 copies and compared unit by unit, and equality goes
 * through the same comparison, so the two functions always agree.
 */
#include "engine/text/compare.h"

#include <unicode/uchar.h>

#include "engine/text/utf.h"

namespace Engine::Strings {

namespace {

std::u16string UpperUnits(std::string_view text) {
    std::u16string units = Utf8ToUtf16(text);
    for (char16_t& u : units) {
        if (u < 0x80) {
            if (u >= u'a' && u <= u'z') u = static_cast<char16_t>(u - 32);
        } else if (u < 0xD800 || u > 0xDFFF) {
            // Surrogate units never reach this call, and a mapping that needs more than 16 bits is
            // dropped, so the unit count stays fixed.
            UChar32 up = u_toupper(u);
            if (up < 0x10000) u = static_cast<char16_t>(up);
        }
    }
    return units;
}

}  // namespace

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    std::u16string ua = UpperUnits(a), ub = UpperUnits(b);
    int c = ua.compare(ub);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    return CompareOrdinalIgnoreCase(a, b) == 0;
}

}  // namespace Engine::Strings
