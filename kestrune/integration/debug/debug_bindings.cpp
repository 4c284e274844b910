/*
 * Exposes the debug overlay to scripts, making sure its type is registered before the binding is
 * looked up or added.
 */
#include "kestrune/integration/debug/debug_bindings.h"

#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/integration/debug/debug_display.h"
#include "kestrune/integration/debug/register_types.h"

namespace Kestrune {

void RegisterDebugScriptBindings(Engine::TypeRegistry& registry) {
    RegisterCoreDebugTypes(registry);
    using WBN::Debug::DebugDisplay;
    // Any holding other than None counts as already bound, so a repeated call leaves the existing
    // binding alone.
    if (registry.Get<DebugDisplay>().script.holding != Engine::ScriptHolding::None) return;
    Engine::Script::Bind<DebugDisplay>(registry)
        .StaticProperty("Instace", [] { return DebugDisplay::Instace(); })
        .Method("UpdateRoleCounterText", &DebugDisplay::UpdateRoleCounterText);
}

}  // namespace Kestrune
