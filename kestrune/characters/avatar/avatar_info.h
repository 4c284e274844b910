#pragma once
// AvatarInfo: the content asset describing one avatar: its body template and its skeleton chunk
// (the bone list below the root bone and the node list of the whole template). Only the chunk is
// stored; the lists are read from it on first use and kept.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/avatar.h"
#include "engine/content/settings_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/matrix4x4.h"
#include "kestrune/characters/avatar/skeleton_chunk.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Character {

class AvatarInfo final : public Engine::SettingsAsset {
public:
    // Authoring: keeps the template, builds both lists from it (the skeleton from the first active
    // node named as the avatar root bone) and writes the chunk.
    void Initialize(Engine::GameObject* bodyTemplate);

    void Serialize();
    // Reads both lists from the chunk unless the bone list is present already. Throws
    // SkeletonChunkError for a bad chunk; the lists stay absent then, so a later call reads again.
    void DeSerialize();

    Engine::GameObject* BodyTemplate() const { return bodyTemplate.Get(); }
    const std::vector<uint8_t>& SerializedChunk() const { return serializedChunk; }
    // The lists, read on demand; empty when the chunk cannot be read (the error is logged).
    const std::vector<BoneSkeleton>& BoneInfo();
    const std::vector<BoneSkeleton>& GlobalInfo();
    bool HasBoneInfo() const { return boneInfo.has_value(); }

    // The node and everything below it, each node before its children, children in order.
    static std::vector<BoneSkeleton> GetInfo(const Engine::Transform* node);
    static void AddChilds(Engine::Transform* node, std::vector<Engine::Transform*>& list);

    int GetBoneArrayIndex(std::string_view name);
    std::string GetBoneName(int index);
    int GetGlobalArrayIndex(std::string_view name);
    std::string GetGlobalName(int index);
    // The stored record; throws std::out_of_range for an index outside the bone list.
    const BoneSkeleton& GetBoneSkeleton(int index);

    // The object's nodes from its root bone down, in list order; empty without an object or root bone.
    static std::vector<Engine::Transform*> GetBaseBones(Engine::GameObject* avatarObject);
    // The base bones matched to the bone list by name; none (nullopt) on a mismatch.
    std::optional<std::vector<Engine::Transform*>> GetBoneArray(Engine::GameObject* avatarObject);
    // One node per avatar bone index; none on a mismatch or an index outside the list.
    std::optional<std::vector<Engine::Transform*>> GetBoneArray(
        const std::vector<Engine::Transform*>& baseBones, const std::vector<int>& boneIndexes);
    std::optional<std::vector<Engine::Transform*>> GetBoneArray(Engine::GameObject* avatarObject,
                                                                const std::vector<int>& boneIndexes);
    // Every node of the object (root first) matched to the node list by name.
    std::optional<std::vector<Engine::Transform*>> GetGlobalArray(Engine::GameObject* templateObject);
    // Authoring: the bone nodes of the template (its root bone and everything below, active
    // objects, depth first) and per node the bind pose (node's world-to-local x the renderer
    // node's local-to-world, the renderer node named as the settings' avatar renderer). Returns
    // the root bone (none, with empty lists, without one).
    static Engine::Transform* ComputeBindPose(Engine::GameObject* templateObject,
                                              std::vector<Engine::Transform*>& boneNodes,
                                              std::vector<Engine::Matrix4x4>& bindPoses);
    // Puts the stored local scale, rotation and position back, one node per bone record.
    void SetAvatarTPos(const std::vector<Engine::Transform*>& boneNodes);

    Engine::Ref<Engine::GameObject> bodyTemplate;
    std::vector<uint8_t> serializedChunk;
    // The animator's avatar of the body (set by authoring or content; none: nodes by path).
    Engine::Ref<Engine::Avatar> avatar;

private:
    bool EnsureLists();
    std::optional<std::vector<Engine::Transform*>> MatchByName(std::vector<Engine::Transform*> nodes,
                                                               bool global);
    std::optional<std::vector<Engine::Transform*>> PickByIndex(const std::vector<Engine::Transform*>& nodes,
                                                               const std::vector<int>& boneIndexes);

    std::unordered_map<std::string, int> _dict;
    std::unordered_map<std::string, int> _gdict;
    std::optional<std::vector<BoneSkeleton>> boneInfo;
    std::vector<BoneSkeleton> globalInfo;
};

}  // namespace Kestrune::Character
