#pragma once
// Lifetimes of particle systems: duration plus start delay plus start lifetime, each curve read
// by its constant (the larger of the two for two constants).
#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"

namespace Kestrune::Effect {

class ParticleUtility {
public:
    ParticleUtility() = delete;

    static float CauculateLifeTime(const Engine::ParticleSystem& particle);
    // The lifetime of `g`'s own system (0 without one), raised to the longest of every system
    // below it, inactive ones included.
    static float GetParticleLifeTime(const Engine::GameObject& g);
    // A curve's value for lifetimes: Constant, Curve and TwoCurves their constant, TwoConstants
    // the larger constant, other modes 0.
    static float CurveValue(const Engine::MinMaxCurve& curve);
};

}  // namespace Kestrune::Effect
