/*
 * Enters SettingSystem in a type registry as an Engine::Behaviour, once the core base and render
 * types have been registered.
 */
#include "kestrune/rendering/settings/register_types.h"

#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/rendering/settings/setting_system.h"

namespace Kestrune {

void RegisterRenderingSettingsTypes(Engine::TypeRegistry& registry) {
    RegisterCoreBaseTypes(registry);
    Engine::RegisterRenderTypes(registry);
    registry.Register<SettingSystem, Engine::Behaviour>("SettingSystem");
}

}  // namespace Kestrune
