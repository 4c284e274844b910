#include "kestrune/ui/events/ui_utility.h"

#include <vector>

#include "engine/core/game_object.h"

namespace Kestrune::UI {

void UIUtility::SetColor(Engine::Graphic& graphic, Engine::Color color, bool includeChilds) {
    graphic.color = color;
    if (!includeChilds) return;
    std::vector<Engine::Graphic*> all;
    graphic.gameObject()->GetComponentsInChildren<Engine::Graphic>(all, false);
    for (Engine::Graphic* g : all) g->color = color;
}

}  // namespace Kestrune::UI
