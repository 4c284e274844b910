#pragma once
// MeshRenderer: draws its object's mesh; the render model keeps only what the framework switches,
// whether it casts shadows.
#include "engine/core/component.h"

namespace Engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class MeshRenderer final : public Behaviour {
public:
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
};

}  // namespace Engine
