#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// Registers the graphics settings service and the render types it uses (idempotent).
void RegisterRenderingSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
