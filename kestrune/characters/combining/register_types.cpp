/*
 * Enters the mesh combiner and both texture combiners in the type registry, each with the
 * interface it implements.
 */
#include "kestrune/characters/combining/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/characters/avatar/register_types.h"
#include "kestrune/characters/combining/gl_combiner.h"
#include "kestrune/characters/combining/skinned_mesh_combiner.h"
#include "kestrune/characters/combining/texture_combiner.h"

namespace Kestrune::Character {

void RegisterCombiningTypes(Engine::TypeRegistry& registry) {
    // The avatar types come along, so a caller that wants the combiners need not register them
    // separately.
    RegisterAvatarTypes(registry);
    registry.Register<SkinnedMeshCombiner>("Kestrune.Character.SkinnedMeshCombiner")
        .Implements<IMeshCombiner>();
    registry.Register<GLCombiner>("Kestrune.Character.GLCombiner").Implements<ITextureCombiner>();
    registry.Register<TextureCombiner>("Kestrune.Character.TextureCombiner").Implements<ITextureCombiner>();
}

}  // namespace Kestrune::Character
