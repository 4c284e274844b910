/*
 * Poses a mesh on the CPU: it builds one matrix per bone slot, blends each weighted vertex from up
 * to four of them and returns the result as a new mesh, leaving the source unchanged.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include <memory>

#include "engine/core/runtime.h"

namespace Engine {

Mesh* SkinnedMeshRenderer::BakeMesh() const {
    const Mesh* source = sharedMesh.Get();
    if (!source) return nullptr;
    const auto& bindposes = source->bindposes();
    // Bone matrices lead to world space; this one brings the result back into the renderer's
    // space.
    const Matrix4x4 toRenderer = transform()->worldToLocalMatrix();
    // A slot without a bone or bind pose keeps identity, so it pulls its vertices towards their
    // unposed position.
    std::vector<Matrix4x4> skin(bones.size(), Matrix4x4::identity);
    for (size_t i = 0; i < bones.size() && i < bindposes.size(); ++i)
        if (const Transform* bone = bones[i].Get())
            skin[i] = toRenderer * bone->localToWorldMatrix() * bindposes[i];

    MeshArrays arrays;
    arrays.vertices = source->vertices();
    arrays.normals = source->normals();
    arrays.uv = source->uv();
    arrays.uv2 = source->uv2();
    arrays.boneWeights = source->boneWeights();
    arrays.bindposes = bindposes;
    arrays.triangles = source->triangles();
    const auto& weights = source->boneWeights();
    // An index outside the bone list gives null, and that influence is skipped.
    auto matrixOf = [&](int index) -> const Matrix4x4* {
        return index >= 0 && static_cast<size_t>(index) < skin.size() ? &skin[index] : nullptr;
    };
    for (size_t v = 0; v < weights.size(); ++v) {
        const BoneWeight& w = weights[v];
        const int indices[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float amounts[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        Vector3 position, normal;
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            const Matrix4x4* m = matrixOf(indices[k]);
            if (!m || amounts[k] == 0) continue;
            position += m->MultiplyPoint3x4(source->vertices()[v]) * amounts[k];
            if (!source->normals().empty()) normal += m->MultiplyVector(source->normals()[v]) * amounts[k];
            total += amounts[k];
        }
        if (total == 0) continue;  // no usable bone: the vertex stays where the mesh has it
        // Dividing by the weight actually used makes up for skipped influences: with weights 0.75
        // and 0.25 and the second index out of range, the sum is scaled by 1 / 0.75.
        arrays.vertices[v] = position * (1.0f / total);
        if (!source->normals().empty()) arrays.normals[v] = normal.normalized();
    }
    auto baked = std::make_unique<Mesh>();
    baked->SetName(source->name());
    baked->SwapArrays(arrays);
    baked->RecalculateBounds();
    return Runtime::Current().lifecycle().Adopt(std::move(baked));
}

}  // namespace Engine
