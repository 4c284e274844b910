#pragma once
// MeshRenderer: draws its object's mesh with its material. The render model keeps what the
// pipeline filters and sorts by (the material's render queue and pass tags, the object's layer
// and position) and whether it casts shadows.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace Engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class MeshRenderer final : public Behaviour {
public:
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    Ref<Material> sharedMaterial;
};

}  // namespace Engine
