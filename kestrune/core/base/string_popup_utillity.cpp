/*
 * Translates between a choice's text and its position, and tests a text against a bit mask of
 * positions, by scanning the list in order. Comparison is exact and case-sensitive.
 */
#include "kestrune/core/base/string_popup_utillity.h"

#include "engine/log/debug.h"

namespace Kestrune {

int StringPopupUtillity::Index(const StringPopup& self, std::string_view element) {
    const auto& parameters = self.Parameters();
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] == element) return static_cast<int>(i);
    Engine::Debug::LogError("[StringPopupUtillity] Index Not Found " + std::string(element));
    return -1;
}

std::optional<std::string> StringPopupUtillity::ElementName(const StringPopup& self, int Index) {
    const auto& parameters = self.Parameters();
    if (Index >= 0 && static_cast<size_t>(Index) < parameters.size()) return parameters[static_cast<size_t>(Index)];
    Engine::Debug::LogError("[StringPopupUtillity] Index Not Found " + std::to_string(Index));
    return std::nullopt;
}

bool StringPopupUtillity::HasItem(const StringPopup& self, std::int32_t maskIndex, std::string_view element) {
    if (maskIndex == 0) return false;
    const auto mask = static_cast<std::uint32_t>(maskIndex);
    const auto& parameters = self.Parameters();
    // The remainder keeps the shift below 32, beyond which it would be undefined. Mask 5 has bits
    // 0 and 2 set, so it selects positions 0, 2, 32, 34 and so on; mask -1 selects them all.
    for (size_t i = 0; i < parameters.size(); ++i)
        if ((mask >> (i % 32)) & 1u && parameters[i] == element) return true;
    return false;
}

}  // namespace Kestrune
