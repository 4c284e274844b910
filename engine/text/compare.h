#pragma once

#include <string_view>

namespace Engine::Strings {

// Ordinal comparison of the upper-cased UTF-16 code units (simple case mapping, culture-free).
// Negative, zero or positive.
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b);

}  // namespace Engine::Strings
