#pragma once

namespace Engine {

class TypeRegistry;

// Engine.ParticleSystem, Engine.ParticleSystemRenderer, Engine.MinMaxCurve and their enums.
// Idempotent.
void RegisterParticleTypes(TypeRegistry& registry);

}  // namespace Engine
