/*
 * Runs the script binding registration of each core module on one registry; modules bind their
 * classes only through this list or a direct call to their own function.
 */
#include "kestrune/core/bindings/core_bindings.h"

namespace Kestrune::Bindings {

void RegisterCoreScriptBindings(Engine::TypeRegistry& registry) {
    RegisterCryptoScriptBindings(registry);
    RegisterTextFilterScriptBindings(registry);
    RegisterIOScriptBindings(registry);
    RegisterDateTimeScriptBindings(registry);
    RegisterLogScriptBindings(registry);
    RegisterSettingScriptBindings(registry);
    RegisterErrorHandlerScriptBindings(registry);
    RegisterDeviceScriptBindings(registry);
}

}  // namespace Kestrune::Bindings
