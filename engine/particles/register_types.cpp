/*
 * Describes the particle enums, the curve value and the particle components to a type registry,
 * pairing a name string with each listed C++ member so that it can be reached by name.
 * Prerequisite types go in first, then the enums, then the curve value, then the components. No
 * state is kept here; everything goes into the registry passed in.
 */
#include "engine/particles/register_types.h"

#include "engine/core/core_types.h"
#include "engine/content/animation_curve_codec.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_renderer.h"
#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"

namespace Engine {

// There is no early return here, so a repeated call runs each registration again and relies on the
// registry to accept that.
void RegisterParticleTypes(TypeRegistry& registry) {
    // Behaviour is named below as the base of both components but is not registered by this
    // function itself, so these calls come first.
    RegisterCoreTypes(registry);
    RegisterRenderTypes(registry);
    // The names are spelled out by hand: renaming an enumerator in C++ leaves its registered name
    // as it was, and a new enumerator has no name until a Value line is added.
    registry.RegisterEnum<ParticleSystemCurveMode>("Engine.ParticleSystemCurveMode")
        .Value("Constant", ParticleSystemCurveMode::Constant)
        .Value("Curve", ParticleSystemCurveMode::Curve)
        .Value("TwoCurves", ParticleSystemCurveMode::TwoCurves)
        .Value("TwoConstants", ParticleSystemCurveMode::TwoConstants);
    registry.RegisterEnum<ParticleSystemStopBehavior>("Engine.ParticleSystemStopBehavior")
        .Value("StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear)
        .Value("StopEmitting", ParticleSystemStopBehavior::StopEmitting);
    registry.Register<MinMaxCurve>("Engine.MinMaxCurve")
        .Field("mode", &MinMaxCurve::mode)
        .Field("constant", &MinMaxCurve::constant)
        .Field("constantMin", &MinMaxCurve::constantMin)
        .Field("constantMax", &MinMaxCurve::constantMax)
        .Field("curveMultiplier", &MinMaxCurve::curveMultiplier)
        .Field("curveMin", &MinMaxCurve::curveMin)
        .Field("curve", &MinMaxCurve::curve);
    // The registered names drop the trailing underscore of the members, so "duration" reaches
    // duration_.
    registry.Register<ParticleSystem, Behaviour>("Engine.ParticleSystem")
        .Field("duration", &ParticleSystem::duration_)
        .Field("loop", &ParticleSystem::loop_)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed_)
        .Field("startDelay", &ParticleSystem::startDelay_)
        .Field("startLifetime", &ParticleSystem::startLifetime_)
        .Field("playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("rateOverTime", &ParticleSystem::rateOverTime_)
        .Field("maxParticles", &ParticleSystem::maxParticles_)
        .Field("randomSeed", &ParticleSystem::randomSeed_)
        .Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed_)
        .Field("shapeMesh", &ParticleSystem::shapeMesh_);
    registry.Register<ParticleSystemRenderer, Behaviour>("Engine.ParticleSystemRenderer")
        .Field("sortingOrder", &ParticleSystemRenderer::sortingOrder_);
}

}  // namespace Engine
