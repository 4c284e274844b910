#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// Registers the application, device and notification services (idempotent).
void RegisterCoreDeviceTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
