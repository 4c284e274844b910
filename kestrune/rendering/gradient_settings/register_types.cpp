/*
 * Describes the gradient presets to the type registry from the inside out: the enums, then the
 * preset record that uses them, then the asset holding a list of records.
 */
#include "kestrune/rendering/gradient_settings/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/rendering/gradient_settings/gradient_setting.h"

namespace Kestrune::Gradient {

void RegisterGradientSettingsTypes(Engine::TypeRegistry& registry) {
    RegisterCoreBaseTypes(registry);
    // Names and values are listed by hand, so an enumerator added to the enum needs a Value line
    // here too.
    registry.RegisterEnum<GradientDirection>("Kestrune.Gradient.GradientDirection")
        .Value("Horizontal", GradientDirection::Horizontal)
        .Value("Vertical", GradientDirection::Vertical)
        .Value("Radial", GradientDirection::Radial)
        .Value("Diamond", GradientDirection::Diamond);
    registry.RegisterEnum<GradientBlendMode>("Kestrune.Gradient.GradientBlendMode")
        .Value("Override", GradientBlendMode::Override)
        .Value("Add", GradientBlendMode::Add)
        .Value("Multiply", GradientBlendMode::Multiply);
    // GradientData has getters but no setters; its friendship with this function is what lets the
    // private members be bound here.
    registry.Register<GradientData>("Kestrune.Gradient.GradientData")
        .Field("_name", &GradientData::_name)
        .Field("_type", &GradientData::_type)
        .Field("_blendMode", &GradientData::_blendMode)
        .Field("_modifyVertices", &GradientData::_modifyVertices)
        .Field("_offset", &GradientData::_offset)
        .Field("_zoom", &GradientData::_zoom)
        .Field("_gradient", &GradientData::_gradient);
    registry.Register<GradientSetting, Engine::SettingsAsset>("Kestrune.Gradient.GradientSetting")
        .Field("_gradientDatas", &GradientSetting::_gradientDatas);
}

}  // namespace Kestrune::Gradient
