#pragma once
// SkinnedMeshRenderer: draws a mesh deformed by bone nodes. Bone slot i of the mesh (its bone
// weights' indices and bind pose i) follows bones[i]; localBounds is the box used for culling,
// in the root bone's space.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace Engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    Material* GetSharedMaterial() const override { return sharedMaterial(); }
    Ref<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    Bounds localBounds;
    std::vector<Ref<Material>> sharedMaterials;

    // The first material (none without materials); setting it replaces every material by it.
    Material* sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front().Get();
    }
    void SetSharedMaterial(Material* material) { sharedMaterials.assign(1, Ref<Material>(material)); }

    // A new mesh (adopted by the runtime) with the shared mesh's arrays posed by the current bones:
    // every vertex moved by the weighted bone matrices (bone local-to-world x bind pose), then into
    // this renderer's space. Without a mesh: none.
    Mesh* BakeMesh() const;
};

}  // namespace Engine
