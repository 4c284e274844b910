#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource::Pool {
// Registers KesPool, PoolObject and the pooled-object container of audio sources (idempotent).
void RegisterPoolTypes(Engine::TypeRegistry& registry);
}  // namespace Kestrune::Resource::Pool
