/*
 * Describes the avatar assets and the engine types their fields rely on to the type registry.
 * Shared core, render and settings types go in first, then the bounds and skinned renderer if
 * absent, and the two avatar assets last.
 */
#include "kestrune/characters/avatar/register_types.h"

#include "engine/core/core_types.h"
#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/avatar/avatar_info.h"
#include "kestrune/characters/avatar/mesh_info.h"
#include "kestrune/characters/settings/register_types.h"

namespace Kestrune::Character {

void RegisterAvatarTypes(Engine::TypeRegistry& registry) {
    // AvatarInfo stands as the marker for the whole function: once it is known, nothing below runs
    // again.
    if (registry.Of<AvatarInfo>()) return;
    Engine::RegisterCoreTypes(registry);
    Engine::RegisterRenderTypes(registry);
    RegisterCharacterSettingsTypes(registry);
    // Bounds and the renderer are tested one by one because they may already be registered when
    // AvatarInfo is not.
    if (!registry.Of<Engine::Bounds>())
        registry.Register<Engine::Bounds>("Engine.Bounds")
            .Field("center", &Engine::Bounds::center)
            .Field("extents", &Engine::Bounds::extents);
    if (!registry.Of<Engine::SkinnedMeshRenderer>())
        registry.Register<Engine::SkinnedMeshRenderer, Engine::Behaviour>("Engine.SkinnedMeshRenderer")
            .Field("sharedMesh", &Engine::SkinnedMeshRenderer::sharedMesh)
            .Field("bones", &Engine::SkinnedMeshRenderer::bones)
            .Field("rootBone", &Engine::SkinnedMeshRenderer::rootBone)
            .Field("localBounds", &Engine::SkinnedMeshRenderer::localBounds)
            .Field("sharedMaterials", &Engine::SkinnedMeshRenderer::sharedMaterials);
    registry.Register<AvatarInfo, Engine::SettingsAsset>("Kestrune.Character.AvatarInfo")
        .Field("bodyTemplate", &AvatarInfo::bodyTemplate)
        .Field("serializedChunk", &AvatarInfo::serializedChunk);
    // MeshInfo has no test of its own and relies on the early return above.
    registry.Register<MeshInfo, Engine::SettingsAsset>("Kestrune.Character.MeshInfo")
        .Field("mesh", &MeshInfo::mesh)
        .Field("localBound", &MeshInfo::localBound)
        .Field("rootBoneIndex", &MeshInfo::rootBoneIndex)
        .Field("boneIndexes", &MeshInfo::boneIndexes);
}

}  // namespace Kestrune::Character
