#pragma once
// MeshInfo: the content asset of one part mesh: the mesh, its local bounds and, per bone slot of
// the mesh, the index of that bone in the avatar's bone list (-1: the avatar has no such bone).
#include <vector>

#include "engine/content/settings_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace Kestrune::Character {

class AvatarInfo;

class MeshInfo final : public Engine::SettingsAsset {
public:
    // Authoring: takes the renderer's mesh, bounds and bones, with bone indexes from the avatar
    // (each missing bone logs "slot bone doesn't exist: <name>" and stores -1).
    void Initialize(const Engine::SkinnedMeshRenderer& renderer, Engine::GameObject* templateObject,
                    AvatarInfo& avatarInfo);

    // The box's corners taken from `from`'s space into `to`'s space, united with an empty box at
    // the origin.
    static Engine::Bounds TransformBounds(const Engine::Bounds& box, const Engine::Transform& from,
                                          const Engine::Transform& to);
    // Logs the submesh count and the vertex channels the mesh has (the texture-coordinate
    // channels counted from 0: uv, uv2 and uv3 are "uv", "uv1" and "uv2").
    void ShowInfos() const;

    Engine::Ref<Engine::Mesh> mesh;
    Engine::Bounds localBound;
    int rootBoneIndex = -1;
    std::vector<int> boneIndexes;
};

}  // namespace Kestrune::Character
