#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Log {

// Registers the types of the logging module (idempotent).
void RegisterCoreLogTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Log
