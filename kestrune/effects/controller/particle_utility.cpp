/*
 * Works out how long particle systems last, either for one system or as the longest found on an
 * object and its whole subtree.
 */
#include "kestrune/effects/controller/particle_utility.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace Kestrune::Effect {

float ParticleUtility::CurveValue(const Engine::MinMaxCurve& curve) {
    switch (curve.mode) {
        case Engine::ParticleSystemCurveMode::Constant:
        case Engine::ParticleSystemCurveMode::Curve:
        case Engine::ParticleSystemCurveMode::TwoCurves: return curve.constant;
        // The larger constant covers the longest case. With duration 5, a constant delay of 0.5
        // and a lifetime between 1 and 2, CauculateLifeTime gives 5 + 0.5 + 2 = 7.5.
        case Engine::ParticleSystemCurveMode::TwoConstants: return std::max(curve.constantMin, curve.constantMax);
    }
    return 0;
}

float ParticleUtility::CauculateLifeTime(const Engine::ParticleSystem& particle) {
    return particle.duration() + CurveValue(particle.startDelay()) + CurveValue(particle.startLifetime());
}

namespace {

float LongestBelow(const Engine::Transform& t) {
    float longest = 0;
    for (const Engine::Transform* child : t.children()) {
        if (const auto* ps = child->gameObject()->GetComponent<Engine::ParticleSystem>())
            longest = std::max(longest, ParticleUtility::CauculateLifeTime(*ps));
        // The recursion runs for children without a system as well, so systems below plain
        // grouping objects still count. An object without children returns 0, which ends the
        // descent.
        longest = std::max(longest, LongestBelow(*child));
    }
    return longest;
}

}  // namespace

float ParticleUtility::GetParticleLifeTime(const Engine::GameObject& g) {
    const auto* own = g.GetComponent<Engine::ParticleSystem>();
    const float mine = own ? CauculateLifeTime(*own) : 0.0f;
    return std::max(mine, LongestBelow(*g.transform()));
}

}  // namespace Kestrune::Effect
