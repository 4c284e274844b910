#include "kestrune/rendering/instancing/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"
#include "kestrune/rendering/instancing/instanced_renderer_setting.h"

namespace Kestrune::InstancedRendering {

void RegisterInstancingTypes(Engine::TypeRegistry& registry) {
    RegisterCoreBaseTypes(registry);
    registry.Register<CullSetting>("Kestrune.InstancedRendering.CullSetting")
        .Field("maxCullDistance", &CullSetting::maxCullDistance);
    registry.Register<InstancedRendererSetting, Engine::SettingsAsset>("Kestrune.InstancedRendering.InstancedRendererSetting")
        .Field("cullSetting", &InstancedRendererSetting::cullSetting)
        .Field("objectToWorldPropName", &InstancedRendererSetting::objectToWorldPropName)
        .Field("worldToObjectPropName", &InstancedRendererSetting::worldToObjectPropName)
        .Field("visibleIDPropName", &InstancedRendererSetting::visibleIDPropName);
    registry.Register<InstancedRendererManager, Engine::Behaviour>("Kestrune.InstancedRendering.InstancedRendererManager");
}

}  // namespace Kestrune::InstancedRendering
