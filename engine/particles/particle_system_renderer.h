#pragma once
// ParticleSystemRenderer: draws the particles of the particle system on its object. It renders
// on its object's layer, so cameras select it by culling mask; sortingOrder orders renderers
// of one layer. Its property block reaches the particle material.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace Engine {

class TypeRegistry;

class ParticleSystemRenderer final : public Renderer {
public:
    int layer() const { return gameObject()->layer(); }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

private:
    friend void RegisterParticleTypes(TypeRegistry& registry);
    int sortingOrder_ = 0;
};

}  // namespace Engine
