#pragma once
// DebugRendererFeature: a tuning page with one button per render feature of the renderer data
// "BloomRenderer"; a press switches the feature and recolours its button.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/ui/button.h"
#include "kestrune/rendering/settings/renderer_feature_control.h"

namespace Kestrune::PerformanceTest {

class DebugRendererFeature : public Engine::Behaviour {
public:
    static constexpr const char* kRendererName = "BloomRenderer";

    // Builds the page the first time it is enabled.
    void OnEnable() override;
    // Switches feature `index` and returns its new state; false for an index without a feature.
    bool Press(int index);

    bool initialized() const { return _initialized; }
    const std::vector<std::string>& featureNames() const { return _featureNames; }
    const std::vector<bool>& actives() const { return _actives; }
    // The button made for feature `index` (null when no template is set).
    Engine::Button* button(int index) const;

    Engine::Ref<Engine::Button> template_;  // "template": the button copied per feature
    Engine::Ref<Engine::Transform> root;
    Engine::Color activeColor = Engine::Color::green;
    Engine::Color inactiveColor = Engine::Color::red;

private:
    void Build();
    void Colour(int index);

    std::shared_ptr<RendererFeatureControl> _control;
    std::vector<std::string> _featureNames;
    std::vector<bool> _actives;
    std::vector<Engine::Ref<Engine::Button>> _buttons;
    bool _initialized = false;
};

}  // namespace Kestrune::PerformanceTest
