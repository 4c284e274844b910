#pragma once
// Registers EGrowNpcKind, GrowNpcInfo and GrowNpcSetting. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::GrowNpc {

void RegisterGrowNpcTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::GrowNpc
