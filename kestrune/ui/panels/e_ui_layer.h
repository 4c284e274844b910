#pragma once
#include <cstdint>

namespace Kestrune::UI {

// The layer of a panel; panels of a higher layer sort in front.
enum class EUILayer : int32_t {
    Bottom = 0,
    Normal = 1,
    NormalCheck = 2,
    Hint = 3,
    Check = 4,
    Top = 5,
};

}  // namespace Kestrune::UI
