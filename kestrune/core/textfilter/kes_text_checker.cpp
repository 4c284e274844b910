/*
 * Validates text by weighted length and by a PCRE2 pattern. IsMatch applies the length limits
 * first, so input outside them returns false before the pattern is compiled, and a malformed
 * pattern goes unreported. The pattern is compiled anew whenever that stage is reached, and the
 * unique_ptr aliases release the PCRE2 objects on every way out, exceptions included.
 */
#include "kestrune/core/textfilter/kes_text_checker.h"

// Must precede pcre2.h, which uses it to map its generic names to the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>
#include <string>

namespace Kestrune::TextUtility {
namespace {

using Code = std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>;
using MatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;
using MatchContext = std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)>;

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    std::string text;
    // A negative length from PCRE2 skips the loop and yields an empty text.
    for (int i = 0; i < length; ++i) text.push_back(buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?');
    return text;
}

PCRE2_SPTR16 Units(std::u16string_view text) {
    return reinterpret_cast<PCRE2_SPTR16>(text.data());
}

}  // namespace

int KesTextChecker::GetLength(std::u16string_view text) {
    int length = static_cast<int>(text.size());
    for (const char16_t unit : text) {
        // "aé中" counts 1 + 1 + 2 = 4; a surrogate pair is two units above 0xFF and also counts 4.
        if (unit > 0xFF) ++length;
    }
    return length;
}

bool KesTextChecker::IsMatch(std::u16string_view input, std::u16string_view pattern, int minLength,
                             int maxLength) {
    if (minLength > 0 || maxLength > 0) {
        const int length = GetLength(input);
        if ((minLength > 0 && length < minLength) || (maxLength > 0 && length > maxLength)) return false;
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    Code code(pcre2_compile(Units(pattern), pattern.size(), PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF,
                            &errorCode, &errorOffset, nullptr),
              &pcre2_code_free);
    if (!code) {
        throw PatternError("Invalid pattern at offset " + std::to_string(errorOffset) + ": " +
                           ErrorText(errorCode));
    }
    MatchContext context(pcre2_match_context_create(nullptr), &pcre2_match_context_free);
    MatchData data(pcre2_match_data_create(1, nullptr), &pcre2_match_data_free);
    if (!context || !data) throw std::bad_alloc();
    pcre2_set_match_limit(context.get(), kMatchLimit);
    // No anchoring option is set, so a match anywhere in the input is enough unless the pattern
    // has its own anchors.
    const int rc = pcre2_match(code.get(), Units(input), input.size(), 0, 0, data.get(), context.get());
    // The match data has room for one pair, so a pattern with capture groups can return 0 on a
    // match.
    if (rc >= 0) return true;
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    // Exceeding kMatchLimit ends up here too, as an error and not as a mismatch.
    throw PatternError("Pattern match failed: " + ErrorText(rc));
}

}  // namespace Kestrune::TextUtility
