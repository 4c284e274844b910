#pragma once
// Text width (wide units count twice) and length-window plus pattern checks.
#include <stdexcept>
#include <string_view>

namespace Kestrune::TextUtility {

// An invalid pattern, or a match that exceeded the matcher's work limit.
class PatternError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class KesTextChecker {
public:
    // The matcher's backtracking budget, so hostile text cannot stall a frame.
    static constexpr unsigned kMatchLimit = 1'000'000;

    // UTF-16 units of text plus the units outside U+0000..U+00FF.
    static int GetLength(std::u16string_view text);
    // False outside the length window (a bound of 0 or less is no bound); otherwise whether pattern
    // (Perl-style, case-sensitive) matches somewhere in input. Throws PatternError.
    static bool IsMatch(std::u16string_view input, std::u16string_view pattern, int minLength, int maxLength);
};

}  // namespace Kestrune::TextUtility
