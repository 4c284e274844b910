#pragma once
// DynamicBone: secondary motion of a chain of nodes (hair, cloth, tails). Every node below `root`
// is a particle that follows its animated place with inertia: each LateUpdate it keeps part of
// its velocity (1 - damping), is pulled back towards where the animation put it (elasticity),
// stays within a distance of that place that shrinks with `stiffness`, and keeps its length to
// its parent. `root` itself follows the animation. Disabling puts every node back where the
// animation put it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace Engine {

class DynamicBone final : public Behaviour {
public:
    Ref<Transform> root;      // none: this object's node
    float damping = 0.1f;     // 0..1
    float elasticity = 0.1f;  // 0..1
    float stiffness = 0.1f;   // 0..1
    Vector3 gravity;          // units per second squared

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    size_t particleCount() const { return particles_.size(); }

private:
    struct Particle {
        Ref<Transform> node;
        int parent = -1;
        Vector3 restLocal;  // the node's local position as the chain was set up
        Vector3 position, previous;
        float length = 0;  // rest distance to the parent
    };
    void Setup();
    void AddChain(Transform* node, int parent);

    std::vector<Particle> particles_;
};

}  // namespace Engine
