#pragma once
// UITextGradientHelper: switches the four-corner colour gradient of the UIText on its object
// among authored gradients. Whether the gradient shows is the text's enableVertexGradient.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "kestrune/ui/text/ui_text.h"

namespace Kestrune::UI {

class UITextGradientHelper : public Engine::Behaviour {
public:
    std::vector<Engine::VertexGradient> vertexGradients;

    // The UIText of the same object (looked up on first use); none without one.
    UIText* text();
    // The text's gradient := vertexGradients[index]; nothing for an index out of range or no text.
    void SwitchGradient(int index);

private:
    Engine::Ref<UIText> _text;
};

}  // namespace Kestrune::UI
