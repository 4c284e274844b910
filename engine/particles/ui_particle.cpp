/*
 * Registers UIParticle and its two scale fields after the core types, returning early when the
 * registry already holds the type.
 */
#include "engine/particles/ui_particle.h"

#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"

namespace Engine {

void RegisterUiParticleTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    if (registry.Of<UIParticle>()) return;
    registry.Register<UIParticle, Behaviour>("Engine.UIParticle")
        .Field("scale", &UIParticle::scale)
        .Field("scale3D", &UIParticle::scale3D);
}

}  // namespace Engine
