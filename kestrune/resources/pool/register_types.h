#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource::Pool {
// Registers KesPool and PoolObject (idempotent).
void RegisterPoolTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource::Pool
