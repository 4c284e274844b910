/*
 * Runs the type registrations of the device, rendering settings, instancing and UI root modules on
 * the one registry passed in, then calls BindInstance on it for one class from each. All four
 * registrations have run before the first instance is bound.
 */
#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/bindings/core_bindings.h"
#include "kestrune/core/device/brightness_control.h"
#include "kestrune/core/device/register_types.h"
#include "kestrune/rendering/instancing/instanced_renderer_manager.h"
#include "kestrune/rendering/instancing/register_types.h"
#include "kestrune/rendering/settings/register_types.h"
#include "kestrune/rendering/settings/setting_system.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/root/register_types.h"

namespace Kestrune::Bindings {

void RegisterSingletonInstanceScriptBindings(Engine::TypeRegistry& registry) {
    RegisterCoreDeviceTypes(registry);
    RegisterRenderingSettingsTypes(registry);
    InstancedRendering::RegisterInstancingTypes(registry);
    UI::RegisterUiRootTypes(registry);
    BindInstance<BrightnessControl>(registry);
    BindInstance<SettingSystem>(registry);
    BindInstance<InstancedRendering::InstancedRendererManager>(registry);
    BindInstance<UI::KesUI>(registry);
}

}  // namespace Kestrune::Bindings
