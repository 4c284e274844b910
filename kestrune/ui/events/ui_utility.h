#pragma once
// UIUtility: the press-scale constants of UIEvent and colour helpers of the widgets.
#include "engine/math/color.h"
#include "engine/ui/graphic.h"

namespace Kestrune::UI {

struct UIUtility {
    static constexpr float PRESS_SCALE_SIZE = 1.1f;
    static constexpr float PRESS_SCALE_TIME = 0.06f;

    // The graphic's colour := color; with includeChilds, also every graphic on its object and on
    // its active descendants.
    static void SetColor(Engine::Graphic& graphic, Engine::Color color, bool includeChilds);
};

}  // namespace Kestrune::UI
