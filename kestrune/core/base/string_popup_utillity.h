#pragma once
// Lookups over the choices of a StringPopup.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/types/type_registry.h"
#include "kestrune/core/base/string_popup.h"

namespace Kestrune {

struct StringPopupUtillity {
    // The position of the first parameter equal to `element`; otherwise logs
    // "[StringPopupUtillity] Index Not Found <element>" and returns -1.
    static int Index(const StringPopup& self, std::string_view element);
    // The parameter at `Index` when 0 <= Index < count; otherwise logs
    // "[StringPopupUtillity] Index Not Found <Index>" and returns none.
    static std::optional<std::string> ElementName(const StringPopup& self, int Index);
    // False for mask 0; otherwise whether a parameter at position i with bit (i mod 32) set in
    // `maskIndex` equals `element`.
    static bool HasItem(const StringPopup& self, std::int32_t maskIndex, std::string_view element);
    // For a registered enumeration: compares the name of `element`; false when it has none.
    template <class T>
        requires std::is_enum_v<T>
    static bool HasItem(const StringPopup& self, std::int32_t maskIndex, T element) {
        const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().Of<T>();
        if (!type) return false;
        for (const auto& [name, value] : type->script.enumValues)
            if (value == static_cast<std::int64_t>(element)) return HasItem(self, maskIndex, name);
        return false;
    }
};

}  // namespace Kestrune
