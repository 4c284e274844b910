#pragma once
// SkinnedMeshCombiner: merges part meshes into one skinned mesh with one submesh. Vertices are
// laid out part after part (parts without a mesh are skipped), each part's texture coordinates
// mapped into its atlas rectangle, and the bones of all parts collected into one bone list with
// one bind pose each (taken from the first part that uses the bone).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "kestrune/characters/combining/uv_map.h"
#include "kestrune/characters/settings/combiners.h"

namespace Kestrune::Character {

class CharacterSettings;

class SkinnedMeshCombiner final : public IMeshCombiner {
public:
    static constexpr int MaxBindpos = 84;

    // A part whose bone index lies outside 0..MaxBindpos-1, or whose mesh names a bone slot its
    // mesh info or bind poses do not have, is refused: the error names the part and Mesh is none,
    // with `combinedMesh` unchanged.
    CombinedMeshInfo Combine(std::span<MeshInfo* const> sourceInfos,
                             Engine::Ref<Engine::Mesh>& combinedMesh) override;

    // The part maps, made from the loaded character settings on the first combine (identity
    // maps without settings); a part past the list uses the identity map.
    const std::vector<UVMap>& UVMaps() const { return _uvMaps; }
    static std::vector<UVMap> MakeUVMaps(const CharacterSettings& settings);

private:
    std::vector<UVMap> _uvMaps;
    bool _uvMapsMade = false;
    Engine::MeshArrays _arrays;  // reused between combines; swapped with the combined mesh
    std::vector<int> _usedBone;
    std::vector<int> _slotMap;
};

}  // namespace Kestrune::Character
