#pragma once

namespace Engine {
class TypeRegistry;
}

namespace mbk::util {

// Registers the baker utilities' components (idempotent).
void RegisterBakerUtilityTypes(Engine::TypeRegistry& registry);

}  // namespace mbk::util
