#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// Registers the debug overlay and tuning pages (idempotent).
void RegisterCoreDebugTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
