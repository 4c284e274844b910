#pragma once
// MeshRenderer: draws its object's mesh with its material. The render model keeps what the
// pipeline filters and sorts by (the material's render queue and pass tags, the object's layer
// and position) and whether it casts shadows.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class MeshRenderer final : public Renderer {
public:
    Material* GetSharedMaterial() const override { return sharedMaterial.Get(); }
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    Ref<Material> sharedMaterial;
    // Materials of submeshes 1, 2, ... (submesh 0 draws with sharedMaterial).
    std::vector<Ref<Material>> additionalMaterials;
};

}  // namespace Engine
