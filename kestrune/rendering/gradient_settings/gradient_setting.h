#pragma once
// GradientSetting: the gradient presets asset ("GradientSetting.asset") that gradient
// controllers apply to the UI gradient colour effect.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "kestrune/core/base/scriptable_singleton.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Gradient {

// Direction of the gradient effect.
enum class GradientDirection : int { Horizontal = 0, Vertical = 1, Radial = 2, Diamond = 3 };
// How the gradient combines with the graphic's colours.
enum class GradientBlendMode : int { Override = 0, Add = 1, Multiply = 2 };

class GradientData {
public:
    const std::string& name() const { return _name; }
    GradientDirection type() const { return _type; }
    GradientBlendMode blendMode() const { return _blendMode; }
    bool modifyVertices() const { return _modifyVertices; }
    float offset() const { return _offset; }
    float zoom() const { return _zoom; }
    const std::vector<Engine::Color>& gradient() const { return _gradient; }

private:
    friend void RegisterGradientSettingsTypes(Engine::TypeRegistry& registry);
    std::string _name;
    GradientDirection _type = GradientDirection::Horizontal;
    GradientBlendMode _blendMode = GradientBlendMode::Multiply;
    bool _modifyVertices = false;
    float _offset = 0.0f;
    float _zoom = 1.0f;
    // The engine has no colour gradient type: the colour keys, evenly spaced from start to end.
    std::vector<Engine::Color> _gradient;
};

class GradientSetting final : public ScriptableSingleton<GradientSetting> {
public:
    const std::vector<GradientData>& gradientDatas() const { return _gradientDatas; }

private:
    friend void RegisterGradientSettingsTypes(Engine::TypeRegistry& registry);
    std::vector<GradientData> _gradientDatas;
};

}  // namespace Kestrune::Gradient
