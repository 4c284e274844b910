/*
 * Builds the script side of rendering in one call: the settings and instancing types go into the
 * registry first, and then SettingSystem and the instanced renderer manager are bound on top of
 * them.
 */
#include "kestrune/rendering/bindings/rendering_bindings.h"

#include <string>

#include "engine/script/bind.h"
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"
#include "kestrune/rendering/instancing/register_types.h"
#include "kestrune/rendering/settings/register_types.h"
#include "kestrune/rendering/settings/setting_system.h"

namespace Kestrune {

void RegisterRenderingScriptBindings(Engine::TypeRegistry& registry) {
    RegisterRenderingSettingsTypes(registry);
    InstancedRendering::RegisterInstancingTypes(registry);
    Bindings::BindInstance<SettingSystem>(registry);
    // Init and SetTreeShadowEnable are bound as member functions, so a script needs the instance
    // for them. The other setters are static and go through lambdas that return nothing, so a
    // script gets no result from them, whatever the setter itself returns.
    Engine::Script::Bind<SettingSystem>(registry)
        .Method("Init", &SettingSystem::Init)
        .Method("SetTreeShadowEnable", &SettingSystem::SetTreeShadowEnable)
        .Static("SetRenderScale", [](float scale) { SettingSystem::SetRenderScale(scale); })
        .Static("SetShadowEnable", [](bool enable) { SettingSystem::SetShadowEnable(enable); })
        .Static("SetShadowResolution", [](int resolution) { SettingSystem::SetShadowResolution(resolution); })
        .Static("SetShadowCascadeCount", [](int count) { SettingSystem::SetShadowCascadeCount(count); })
        .Static("SetTargetFrameRate", [](int fps) { SettingSystem::SetTargetFrameRate(fps); })
        .Static("SetFeatureActive",
                [](const std::string& renderer, const std::string& feature, bool active) {
                    SettingSystem::SetFeatureActive(renderer, feature, active);
                })
        .Static("SetSSPRRTHeight", [](int height) { SettingSystem::SetSSPRRTHeight(height); });
    Bindings::BindInstance<InstancedRendering::InstancedRendererManager>(registry);
}

}  // namespace Kestrune
