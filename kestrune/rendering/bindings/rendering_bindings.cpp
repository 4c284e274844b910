#include "kestrune/rendering/bindings/rendering_bindings.h"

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
    Bindings::BindInstance<InstancedRendering::InstancedRendererManager>(registry);
}

}  // namespace Kestrune
