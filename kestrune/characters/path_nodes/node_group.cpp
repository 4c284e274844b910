/*
 * Rebuilds the group's waypoint list from its transform's children on every enable, with child
 * order deciding each number and name.
 */
#include "kestrune/characters/path_nodes/node_group.h"

#include <string>

#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/physics/collision/physics.h"
#include "kestrune/characters/path_nodes/node_data.h"

namespace Kestrune {

void NodeGroup::OnEnable() {
    walkableRaycastMask_ = Engine::LayerMask::GetMask({"InvisibleWalkable", "SceneWalkable"});
    // Enabling can happen repeatedly; without this, every waypoint would be listed again.
    nodes_.clear();
    const std::vector<Engine::Transform*> children = transform()->children();
    for (size_t i = 0; i < children.size(); ++i) {
        Engine::Transform* child = children[i];
        Engine::GameObject* node = child->gameObject();
        nodes_.emplace_back(node);
        NodeData* data = node->GetComponent<NodeData>();
        if (!data) data = node->AddComponent<NodeData>();
        data->index = static_cast<int>(i) + 1;
        node->SetName(std::to_string(i + 1));
        if (!resetHeight) continue;
        Engine::RaycastHit hit;
        // A child at height 10 casts from 12.5 down to 7.5, so it can also be lifted out of ground
        // slightly above it. On a miss it keeps its position.
        if (Engine::Physics::Raycast(child->position() + kWalkableRaycastOffset, Engine::Vector3::down, hit,
                                     kRaycastMaxDistance, walkableRaycastMask_))
            child->SetPosition(hit.point);
    }
}

}  // namespace Kestrune
