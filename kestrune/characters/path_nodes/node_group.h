#pragma once
// NodeGroup: when enabled, numbers the waypoints under it (child i is named i + 1 and its NodeData,
// added where missing, gets index i + 1) and, with resetHeight, drops each onto the walkable ground
// ("InvisibleWalkable", "SceneWalkable") found within 5 m below a point 2.5 m above it. The snap
// works in world space, so groups that are moved, turned or scaled snap exactly.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace Kestrune {

class NodeGroup : public Engine::Behaviour {
public:
    static constexpr float kRaycastMaxDistance = 5;

    bool resetHeight = false;

    const std::vector<Engine::Ref<Engine::GameObject>>& nodes() const { return nodes_; }

    void OnEnable() override;

private:
    static inline const Engine::Vector3 kWalkableRaycastOffset{0, kRaycastMaxDistance / 2, 0};

    std::vector<Engine::Ref<Engine::GameObject>> nodes_;
    int32_t walkableRaycastMask_ = 0;
};

}  // namespace Kestrune
