/*
 * Writes one of the authored colours to the object's graphic, which is looked up again on each
 * call until one is found.
 */
#include "kestrune/ui/widgets/graphic_color_helper.h"

#include "engine/core/game_object.h"

namespace Kestrune::UI {

Engine::Graphic* GraphicColorHelper::graphic() {
    if (!_graphic) _graphic = gameObject()->GetComponent<Engine::Graphic>();
    return _graphic.Get();
}

void GraphicColorHelper::SwitchColor(int index) {
    if (index < 0 || index >= static_cast<int>(colors.size())) return;
    if (Engine::Graphic* g = graphic()) g->color = colors[index];
}

}  // namespace Kestrune::UI
