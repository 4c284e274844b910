/*
 * Simulates a chain of nodes by their positions: a particle's speed is not stored but read off the
 * gap between its last two positions. OnEnable rebuilds the particles through Setup and AddChain,
 * LateUpdate moves them and writes the nodes, and OnDisable restores the rest offsets. Parents
 * come before their children in the list, so LateUpdate finds a parent already moved for this
 * frame.
 */
#include "engine/animation/dynamic_bone.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace Engine {

void DynamicBone::AddChain(Transform* node, int parent) {
    Particle p;
    p.node = node;
    p.parent = parent;
    p.restLocal = node->localPosition();
    p.position = p.previous = node->position();
    if (parent >= 0) p.length = Vector3::Distance(particles_[parent].node->position(), p.position);
    particles_.push_back(p);
    const int index = static_cast<int>(particles_.size()) - 1;
    for (Transform* child : node->children()) AddChain(child, index);
}

void DynamicBone::Setup() {
    particles_.clear();
    Transform* start = root ? root.Get() : transform();
    if (start) AddChain(start, -1);
}

void DynamicBone::OnEnable() {
    Setup();
}

void DynamicBone::OnDisable() {
    for (Particle& p : particles_)
        if (Transform* node = p.node.Get(); node && p.parent >= 0) node->SetLocalPosition(p.restLocal);
}

void DynamicBone::LateUpdate() {
    const float dt = static_cast<float>(Time::deltaTime());
    const float keep = 1.0f - std::clamp(damping, 0.0f, 1.0f);
    const float pull = std::clamp(elasticity, 0.0f, 1.0f);
    const float stiff = std::clamp(stiffness, 0.0f, 1.0f);
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        Transform* node = p.node.Get();
        if (!node) continue;
        if (p.parent < 0) {  // the chain's start follows the animation
            p.position = p.previous = node->position();
            continue;
        }
        const Particle& parent = particles_[p.parent];
        Transform* parentNode = parent.node.Get();
        if (!parentNode) continue;
        // Where the animation puts the node: its rest offset under the parent's current pose.
        node->SetLocalPosition(p.restLocal);
        // Last frame's simulated place was still in the node; without the reset above it would
        // become its own target.
        const Vector3 target = node->position();
        const Vector3 velocity = (p.position - p.previous) * keep;
        p.previous = p.position;
        p.position = p.position + velocity + gravity * (dt * dt);
        p.position = p.position + (target - p.position) * pull;
        // Stiffness 0 allows two rest lengths of drift, 0.5 allows one and 1 none: length 0.5 with
        // stiffness 0.1 gives 0.5 * 0.9 * 2 = 0.9.
        const float reach = p.length * (1.0f - stiff) * 2.0f;
        if (const Vector3 off = p.position - target; off.magnitude() > reach)
            p.position = target + off.normalized() * reach;
        // The length comes last, so it wins over the reach limit. A particle on top of its parent
        // has no direction and is left there.
        if (const Vector3 fromParent = p.position - parent.position; fromParent.magnitude() > 1e-6f)
            p.position = parent.position + fromParent.normalized() * p.length;
        node->SetPosition(p.position);
    }
}

}  // namespace Engine
