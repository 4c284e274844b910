#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/bindings/core_bindings.h"
#include "kestrune/core/device/brightness_control.h"
#include "kestrune/core/device/register_types.h"

namespace Kestrune::Bindings {

void RegisterDeviceScriptBindings(Engine::TypeRegistry& registry) {
    RegisterCoreDeviceTypes(registry);
    BindInstance<BrightnessControl>(registry);
}

}  // namespace Kestrune::Bindings
