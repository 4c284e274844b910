#pragma once
// Types of the model loader (creatable by name as the cinematic hooks and the marker loader).
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

void RegisterModelLoaderTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Character
