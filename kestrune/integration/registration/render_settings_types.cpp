/*
 * Registers gradient, material helper, highlight and render component types, links the graphics
 * settings to the scene object control, and binds the highlight and gradient components for
 * scripts. The link is a handler stored in SettingSystem, so the settings need no direct call into
 * the character code. The types are registered before the enum lookups and bindings that use them.
 */
#include <string>

#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/scene_objects/scene_object_control_system.h"
#include "kestrune/integration/registration/subsystem_types.h"
#include "kestrune/rendering/components/lurin_runtime.h"
#include "kestrune/rendering/components/register_types.h"
#include "kestrune/rendering/components/scene_camera_components.h"
#include "kestrune/rendering/gradient/gradient_controller.h"
#include "kestrune/rendering/gradient/register_types.h"
#include "kestrune/rendering/highlight/insight_system.h"
#include "kestrune/rendering/highlight/register_types.h"
#include "kestrune/rendering/material_helpers/material_slots.h"
#include "kestrune/rendering/material_helpers/register_types.h"
#include "kestrune/rendering/material_helpers/shared_material_properties_helper.h"
#include "kestrune/rendering/settings/setting_system.h"

namespace Kestrune {

// The script table of each enum is its full name cut at the last dot, so `A.B.PropType` would give
// `A.B`. With no dot, rfind returns npos and the whole name is kept.
void RegisterRenderSettingsApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry&) {
    Gradient::RegisterGradientControllerTypes(types);
    RegisterMaterialHelperTypes(types);
    RegisterHighlightTypes(types);
    RegisterRenderComponentTypes(types);

    // The graphics settings switch the tree shadows of the scene-object control above rendering.
    SettingSystem::SetTreeShadowHandler([](bool enable) {
        // The instance is looked up at each change, since it may not exist yet when the handler is
        // installed. While there is none, this handler drops the change and does not keep it for
        // later.
        if (SceneObjectControlSystem* system = SceneObjectControlSystem::Instance())
            system->SetTreeShadowEnable(enable);
    });

    // The enums of these components live under their full names.
    for (Engine::TypeInfo* info :
         {&types.Get<PropType>(), &types.Get<PositionMoode>(), &types.Get<Lurin::Runtime::RotateAxis>(),
          &types.Get<Lurin::Runtime::RotationSpace>()})
        info->script.table = info->fullName.substr(0, info->fullName.rfind('.'));

    // The lambdas pin one signature for each entry, which also settles the choice should a method
    // have overloads. SelfTarget can be both read and written.
    Engine::Script::Bind<InsightSystem>(types)
        .Property(
            "SelfTarget", [](InsightSystem& s) { return s.SelfTarget(); },
            [](InsightSystem& s, Engine::Transform* value) { s.SetSelfTarget(value); })
        .Method("SetHighlightColor", [](InsightSystem& s, Engine::Transform* tr) { s.SetHighlightColor(tr); })
        .Method("ClearEffect", [](InsightSystem& s, Engine::Transform* tr) { s.ClearEffect(tr); })
        .Method("OnAnimationEvent",
                [](InsightSystem& s, const std::string& param) { s.OnAnimationEvent(param); })
        .Method("RestInsightMaterial", [](InsightSystem& s) { s.RestInsightMaterial(); });
    // The gradient property has only a getter; scripts select another one through SwitchGradient,
    // and the index is passed on as given.
    Engine::Script::Bind<Gradient::GradientController>(types)
        .Property("gradient", [](Gradient::GradientController& c) { return c.gradient(); })
        .Method("SwitchGradient",
                [](Gradient::GradientController& c, int index) { c.SwitchGradient(index); });
    // A temporary that binds the type and adds no members. The braces are needed: with parentheses
    // this line would declare a variable called `types`.
    Engine::Script::Bind<SharedMaterialPropertiesHelper>{types};
}

}  // namespace Kestrune
