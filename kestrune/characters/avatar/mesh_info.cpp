/*
 * Fills a part mesh asset from a skinned renderer and turns its bone references into positions in
 * an avatar's bone list. Initialize finds the root bone in the template, may carry the bounds into
 * that bone's space through TransformBounds, then resolves the bones by name. The stored indexes
 * have meaning only for the avatar passed in. ShowInfos reads the stored mesh and logs nothing
 * when there is none.
 */
#include "kestrune/characters/avatar/mesh_info.h"

#include <string>

#include "engine/log/debug.h"
#include "kestrune/characters/avatar/avatar_info.h"
#include "kestrune/characters/avatar/root_bone.h"

namespace Kestrune::Character {
namespace {

// Depth-first search below the node: a child is tested before its own descendants, and the first
// match wins. The starting node's own name is not compared.
Engine::Transform* FindRecursive(Engine::Transform* node, std::string_view name) {
    if (!node) return nullptr;
    for (Engine::Transform* child : node->children()) {
        if (child->gameObject()->name() == name) return child;
        if (Engine::Transform* found = FindRecursive(child, name)) return found;
    }
    return nullptr;
}

bool MakeMeshBounds() {
    const CharacterSettings* settings = CharacterSettings::Loaded();
    return settings && settings->IsMakeMeshBounds();
}

}  // namespace

void MeshInfo::Initialize(const Engine::SkinnedMeshRenderer& renderer, Engine::GameObject* templateObject,
                          AvatarInfo& avatarInfo) {
    mesh = renderer.sharedMesh;
    Engine::Transform* root =
        templateObject ? FindRecursive(templateObject->transform(), AvatarRootBoneName()) : nullptr;
    const Engine::Transform* rendererRoot = renderer.rootBone.Get();
    // Bounds move into the template root's space only when the renderer has a root bone, the
    // template root was found and the loaded settings ask for it. Otherwise they are stored as the
    // renderer has them.
    localBound = rendererRoot && root && MakeMeshBounds()
                     ? TransformBounds(renderer.localBounds, *rendererRoot, *root)
                     : renderer.localBounds;
    rootBoneIndex = rendererRoot ? avatarInfo.GetBoneArrayIndex(rendererRoot->gameObject()->name()) : -1;
    boneIndexes.clear();
    for (const auto& bone : renderer.bones) {
        const std::string name = bone ? bone->gameObject()->name() : std::string();
        const int index = avatarInfo.GetBoneArrayIndex(name);
        if (index < 0) Engine::Debug::LogError("slot bone doesn't exist: " + name);
        // A failed lookup is still pushed, so that entry i keeps describing bone slot i of the
        // renderer.
        boneIndexes.push_back(index);
    }
}

Engine::Bounds MeshInfo::TransformBounds(const Engine::Bounds& box, const Engine::Transform& from,
                                         const Engine::Transform& to) {
    const Engine::Matrix4x4 m = to.worldToLocalMatrix() * from.localToWorldMatrix();
    Engine::Bounds result;
    // The three low bits of the counter pick the sign on x, y and z: corner 5 is binary 101,
    // giving +x, -y, +z.
    for (int corner = 0; corner < 8; ++corner) {
        const Engine::Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                   (corner & 4) ? 1.0f : -1.0f);
        const Engine::Vector3 local(box.center.x + sign.x * box.extents.x,
                                    box.center.y + sign.y * box.extents.y,
                                    box.center.z + sign.z * box.extents.z);
        result.Encapsulate(m.MultiplyPoint3x4(local));
    }
    return result;
}

void MeshInfo::ShowInfos() const {
    const Engine::Mesh* m = mesh.Get();
    if (!m) return;
    Engine::Debug::Log("sub " + std::to_string(m->subMeshCount()));
    if (!m->normals().empty()) Engine::Debug::Log("has normal");
    if (!m->tangents().empty()) Engine::Debug::Log("has tangent");
    if (!m->colors().empty()) Engine::Debug::Log("has color");
    if (!m->uv().empty()) Engine::Debug::Log("has uv");
    if (!m->uv2().empty()) Engine::Debug::Log("has uv1");
    if (!m->uv3().empty()) Engine::Debug::Log("has uv2");
}

}  // namespace Kestrune::Character
