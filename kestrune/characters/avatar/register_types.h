#pragma once
// Registers AvatarInfo, MeshInfo and the skinned renderer they dress. Idempotent.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

void RegisterAvatarTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Character
