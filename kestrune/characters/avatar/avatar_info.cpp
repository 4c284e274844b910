#include "kestrune/characters/avatar/avatar_info.h"

#include <stdexcept>

#include "engine/log/debug.h"
#include "kestrune/characters/avatar/root_bone.h"

namespace Kestrune::Character {
namespace {

BoneSkeleton RecordOf(const Engine::Transform& node) {
    return {node.gameObject()->name(), node.localPosition(), node.localRotation(), node.localScale()};
}

void AddRecords(const Engine::Transform* node, std::vector<BoneSkeleton>& out) {
    if (!node) return;
    out.push_back(RecordOf(*node));
    for (const Engine::Transform* child : node->children()) AddRecords(child, out);
}

// The first active node named `name`, depth first, the node itself included.
Engine::Transform* FindActive(Engine::Transform* node, std::string_view name) {
    if (!node || !node->gameObject()->activeSelf()) return nullptr;
    if (node->gameObject()->name() == name) return node;
    for (Engine::Transform* child : node->children())
        if (Engine::Transform* found = FindActive(child, name)) return found;
    return nullptr;
}

const std::vector<BoneSkeleton> kNoRecords;

}  // namespace

Engine::Transform* AvatarInfo::ComputeBindPose(Engine::GameObject* templateObject,
                                               std::vector<Engine::Transform*>& boneNodes,
                                               std::vector<Engine::Matrix4x4>& bindPoses) {
    boneNodes.clear();
    bindPoses.clear();
    if (!templateObject) return nullptr;
    Engine::Transform* root = FindActive(templateObject->transform(), AvatarRootBoneName());
    if (!root) return nullptr;
    const CharacterSettings* settings = CharacterSettings::Loaded();
    const std::string rendererName = settings ? settings->AvatarRendererName() : std::string("Renderer");
    Engine::Transform* rendererNode = FindActive(templateObject->transform(), rendererName);
    const Engine::Matrix4x4 rendererToWorld =
        rendererNode ? rendererNode->localToWorldMatrix() : Engine::Matrix4x4::identity;
    auto addActive = [&boneNodes](auto& self, Engine::Transform* node) -> void {
        if (!node->gameObject()->activeSelf()) return;
        boneNodes.push_back(node);
        for (Engine::Transform* child : node->children()) self(self, child);
    };
    addActive(addActive, root);
    for (Engine::Transform* node : boneNodes)
        bindPoses.push_back(node->worldToLocalMatrix() * rendererToWorld);
    return root;
}

void AvatarInfo::Initialize(Engine::GameObject* templateObject) {
    bodyTemplate = templateObject;
    _dict.clear();
    _gdict.clear();
    if (!templateObject) {
        boneInfo = std::vector<BoneSkeleton>{};
        globalInfo.clear();
    } else {
        globalInfo = GetInfo(templateObject->transform());
        boneInfo = GetInfo(FindActive(templateObject->transform(), AvatarRootBoneName()));
    }
    Serialize();
}

void AvatarInfo::Serialize() {
    serializedChunk = WriteSkeletonChunk(boneInfo ? *boneInfo : kNoRecords, globalInfo);
}

void AvatarInfo::DeSerialize() {
    if (boneInfo) return;
    SkeletonLists lists = ReadSkeletonChunk(serializedChunk);  // throws before anything is kept
    globalInfo = std::move(lists.globalInfo);
    boneInfo = std::move(lists.boneInfo);
    _dict.clear();
    _gdict.clear();
}

bool AvatarInfo::EnsureLists() {
    if (boneInfo) return true;
    try {
        DeSerialize();
        return true;
    } catch (const SkeletonChunkError& e) {
        Engine::Debug::LogError("AvatarInfo " + name() + ": " + e.what());
        return false;
    }
}

const std::vector<BoneSkeleton>& AvatarInfo::BoneInfo() {
    return EnsureLists() ? *boneInfo : kNoRecords;
}

const std::vector<BoneSkeleton>& AvatarInfo::GlobalInfo() {
    return EnsureLists() ? globalInfo : kNoRecords;
}

std::vector<BoneSkeleton> AvatarInfo::GetInfo(const Engine::Transform* node) {
    std::vector<BoneSkeleton> out;
    AddRecords(node, out);
    return out;
}

void AvatarInfo::AddChilds(Engine::Transform* node, std::vector<Engine::Transform*>& list) {
    if (!node) return;
    list.push_back(node);
    for (Engine::Transform* child : node->children()) AddChilds(child, list);
}

int AvatarInfo::GetBoneArrayIndex(std::string_view name) {
    const auto& list = BoneInfo();
    if (_dict.size() != list.size()) {
        _dict.clear();
        for (size_t i = 0; i < list.size(); ++i) _dict.emplace(list[i].name, static_cast<int>(i));
    }
    const auto it = _dict.find(std::string(name));
    return it == _dict.end() ? -1 : it->second;
}

std::string AvatarInfo::GetBoneName(int index) {
    const auto& list = BoneInfo();
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index].name : std::string();
}

int AvatarInfo::GetGlobalArrayIndex(std::string_view name) {
    const auto& list = GlobalInfo();
    if (_gdict.size() != list.size()) {
        _gdict.clear();
        for (size_t i = 0; i < list.size(); ++i) _gdict.emplace(list[i].name, static_cast<int>(i));
    }
    const auto it = _gdict.find(std::string(name));
    return it == _gdict.end() ? -1 : it->second;
}

std::string AvatarInfo::GetGlobalName(int index) {
    const auto& list = GlobalInfo();
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index].name : std::string();
}

const BoneSkeleton& AvatarInfo::GetBoneSkeleton(int index) {
    const auto& list = BoneInfo();
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        throw std::out_of_range("AvatarInfo.GetBoneSkeleton: index " + std::to_string(index) +
                                " outside the " + std::to_string(list.size()) + " bones");
    return list[index];
}

std::vector<Engine::Transform*> AvatarInfo::GetBaseBones(Engine::GameObject* avatarObject) {
    std::vector<Engine::Transform*> bones;
    if (!avatarObject) return bones;
    AddChilds(FindActive(avatarObject->transform(), AvatarRootBoneName()), bones);
    return bones;
}

std::optional<std::vector<Engine::Transform*>> AvatarInfo::MatchByName(std::vector<Engine::Transform*> nodes,
                                                                       bool global) {
    const char* order =
        global ? "baseAvatar and globalNames order not match" : "baseAvatar and boneNames order not match";
    const char* mismatch =
        global ? "baseAvatar and globalNames not match" : "baseAvatar and boneNames not match";
    const auto& list = global ? GlobalInfo() : BoneInfo();
    if (nodes.size() != list.size()) {
        Engine::Debug::LogError(mismatch);
        return std::nullopt;
    }
    bool inOrder = true;
    for (size_t i = 0; i < nodes.size() && inOrder; ++i)
        inOrder = nodes[i]->gameObject()->name() == list[i].name;
    if (inOrder) return nodes;
    Engine::Debug::LogWarning(order);
    std::vector<Engine::Transform*> placed(list.size(), nullptr);
    for (Engine::Transform* node : nodes) {
        const std::string& name = node->gameObject()->name();
        const int index = global ? GetGlobalArrayIndex(name) : GetBoneArrayIndex(name);
        if (index < 0) {
            Engine::Debug::LogError(mismatch);
            return std::nullopt;
        }
        placed[index] = node;
    }
    for (const Engine::Transform* node : placed)
        if (!node) {  // two nodes of one name
            Engine::Debug::LogError(mismatch);
            return std::nullopt;
        }
    return placed;
}

std::optional<std::vector<Engine::Transform*>> AvatarInfo::GetBoneArray(Engine::GameObject* avatarObject) {
    if (!EnsureLists()) return std::nullopt;
    return MatchByName(GetBaseBones(avatarObject), false);
}

std::optional<std::vector<Engine::Transform*>> AvatarInfo::GetGlobalArray(
    Engine::GameObject* templateObject) {
    if (!EnsureLists()) return std::nullopt;
    std::vector<Engine::Transform*> nodes;
    if (templateObject) AddChilds(templateObject->transform(), nodes);
    return MatchByName(std::move(nodes), true);
}

std::optional<std::vector<Engine::Transform*>> AvatarInfo::PickByIndex(
    const std::vector<Engine::Transform*>& nodes, const std::vector<int>& boneIndexes) {
    const auto& list = BoneInfo();
    std::vector<Engine::Transform*> picked;
    picked.reserve(boneIndexes.size());
    for (int index : boneIndexes) {
        if (index < 0 || static_cast<size_t>(index) >= nodes.size() ||
            static_cast<size_t>(index) >= list.size() || !nodes[index] ||
            nodes[index]->gameObject()->name() != list[index].name)
            return std::nullopt;
        picked.push_back(nodes[index]);
    }
    return picked;
}

std::optional<std::vector<Engine::Transform*>> AvatarInfo::GetBoneArray(
    const std::vector<Engine::Transform*>& baseBones, const std::vector<int>& boneIndexes) {
    if (baseBones.empty() || !EnsureLists()) return std::nullopt;
    const auto& list = BoneInfo();
    if (baseBones.size() != list.size()) {
        Engine::Debug::LogWarning("baseAvatar and boneNames not match");
        return std::nullopt;
    }
    if (auto picked = PickByIndex(baseBones, boneIndexes)) return picked;
    Engine::Debug::LogWarning("baseAvatar and boneNames order not match");
    std::vector<Engine::Transform*> reordered(list.size(), nullptr);
    for (Engine::Transform* node : baseBones) {
        const int index = node ? GetBoneArrayIndex(node->gameObject()->name()) : -1;
        if (index < 0) {
            Engine::Debug::LogWarning("baseAvatar and boneNames not match");
            return std::nullopt;
        }
        reordered[index] = node;
    }
    if (auto picked = PickByIndex(reordered, boneIndexes)) return picked;
    Engine::Debug::LogWarning("baseAvatar and boneNames not match");
    return std::nullopt;
}

std::optional<std::vector<Engine::Transform*>> AvatarInfo::GetBoneArray(Engine::GameObject* avatarObject,
                                                                        const std::vector<int>& boneIndexes) {
    if (!avatarObject) return std::nullopt;
    return GetBoneArray(GetBaseBones(avatarObject), boneIndexes);
}

void AvatarInfo::SetAvatarTPos(const std::vector<Engine::Transform*>& boneNodes) {
    const auto& list = BoneInfo();
    for (size_t i = 0; i < list.size() && i < boneNodes.size(); ++i) {
        if (!boneNodes[i]) continue;
        boneNodes[i]->SetLocalScale(list[i].scale);
        boneNodes[i]->SetLocalRotation(list[i].rotation);
        boneNodes[i]->SetLocalPosition(list[i].position);
    }
}

}  // namespace Kestrune::Character
