#pragma once
// GraphicColorHelper: switches the colour of the graphic on its object among authored colours.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"

namespace Kestrune::UI {

class GraphicColorHelper : public Engine::Behaviour {
public:
    std::vector<Engine::Color> colors;

    // The graphic of the same object (looked up on first use); none without one.
    Engine::Graphic* graphic();
    // The graphic's colour := colors[index]; nothing for an index out of range or no graphic.
    void SwitchColor(int index);

private:
    Engine::Ref<Engine::Graphic> _graphic;
};

}  // namespace Kestrune::UI
