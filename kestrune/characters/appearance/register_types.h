#pragma once
// Types and script bindings of the appearance service and model.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

void RegisterAppearanceTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Character
