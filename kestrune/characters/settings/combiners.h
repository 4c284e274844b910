#pragma once
// The pluggable combiners of the appearance system, named by type in the character settings:
// IMeshCombiner merges part meshes into one skinned mesh, ITextureCombiner draws part textures
// into one atlas.
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/bounds.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"
#include "kestrune/characters/settings/model_settings.h"

namespace Kestrune::Character {

class MeshInfo;

struct CombinedMeshInfo {
    Engine::Mesh* Mesh = nullptr;
    std::vector<int> UsedBones;  // per bone slot of the combined mesh, its avatar bone index
    Engine::Bounds LocalBound;
};

struct CombineTextureInfo {
    CombineUVRect UVRect;
    Engine::Ref<Engine::Texture2D> Texture;
};

class IMeshCombiner {
public:
    virtual ~IMeshCombiner() = default;
    // Merges the sources (entries may be none) into `combinedMesh`, making it when it is none.
    // Mesh is none when the sources cannot be merged (the reason is logged).
    virtual CombinedMeshInfo Combine(std::span<MeshInfo* const> sourceInfos,
                                     Engine::Ref<Engine::Mesh>& combinedMesh) = 0;
};

class ITextureCombiner {
public:
    virtual ~ITextureCombiner() = default;
    // Draws every source texture into its rectangles of `combinedTexture`; false without an atlas.
    virtual bool Combine(std::span<const CombineTextureInfo> sourceInfos,
                         Engine::Ref<Engine::RenderTexture>& combinedTexture) = 0;
};

}  // namespace Kestrune::Character
