#pragma once
// GradientController: switches the gradient effect on its object between the presets of the
// GradientSetting asset; its own option numbers map to preset indices.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "kestrune/rendering/gradient/ui_gradient.h"

namespace Kestrune::Gradient {

class GradientController : public Engine::Behaviour {
public:
    // The gradient effect on the same object, looked up again while there is none.
    UIGradient* gradient();

    // Applies the preset that option `index` names. Nothing (and a warning) when the option or
    // the preset does not exist, when there is no gradient effect or before GradientSetting has
    // loaded.
    void SwitchGradient(int index);

    void Awake() override;

    std::vector<int> _gradientAssetIndices;

private:
    friend void RegisterGradientControllerTypes(Engine::TypeRegistry& registry);
    Engine::Ref<UIGradient> _gradient;
};

}  // namespace Kestrune::Gradient
