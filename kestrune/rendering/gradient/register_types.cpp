/*
 * Registers the gradient effect and its controller under fixed names, tying each listed field name
 * to a member. The settings and UI types go in first, as the fields here use the gradient enums.
 */
#include "kestrune/rendering/gradient/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/rendering/gradient/gradient_controller.h"
#include "kestrune/rendering/gradient_settings/register_types.h"

namespace Kestrune::Gradient {

void RegisterGradientControllerTypes(Engine::TypeRegistry& registry) {
    RegisterGradientSettingsTypes(registry);
    Engine::RegisterUiTypes(registry);
    // The members are private; UIGradient names this function a friend, which lets their addresses
    // be taken here. A member added to the class needs its own Field line to be registered.
    registry.Register<UIGradient, Engine::Behaviour>("Kestrune.Gradient.UIGradient")
        .Field("_direction", &UIGradient::_direction)
        .Field("_blendMode", &UIGradient::_blendMode)
        .Field("_modifyVertices", &UIGradient::_modifyVertices)
        .Field("_offset", &UIGradient::_offset)
        .Field("_zoom", &UIGradient::_zoom)
        .Field("_colors", &UIGradient::_colors);
    registry.Register<GradientController, Engine::Behaviour>("Kestrune.Gradient.GradientController")
        .Field("_gradient", &GradientController::_gradient)
        .Hidden()
        .Field("_gradientAssetIndices", &GradientController::_gradientAssetIndices);
}

}  // namespace Kestrune::Gradient
