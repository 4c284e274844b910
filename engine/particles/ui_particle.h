#pragma once
// UIParticle: draws the particle systems of its object's tree inside a canvas, scaled from
// particle units to canvas units by `scale` (uniform) times `scale3D`.
#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace Engine {

class TypeRegistry;

class UIParticle : public Behaviour {
public:
    float scale = 1;
    Vector3 scale3D{1, 1, 1};
    // The size the particles are drawn at, per axis.
    Vector3 EffectiveScale() const { return scale3D * scale; }
};

// Registers Engine.UIParticle. Idempotent.
void RegisterUiParticleTypes(TypeRegistry& registry);

}  // namespace Engine
