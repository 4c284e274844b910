/*
 * Describes the waypoint component and its group to the type registry, core types first because
 * both name Engine::Behaviour as base.
 */
#include "kestrune/characters/path_nodes/register_types.h"

#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/path_nodes/node_data.h"
#include "kestrune/characters/path_nodes/node_group.h"

namespace Kestrune {

void RegisterPathNodeTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterCoreTypes(registry);
    registry.Register<NodeData, Engine::Behaviour>("NodeData")
        .Field("index", &NodeData::index)
        .Field("linkNodes", &NodeData::linkNodes);
    // The node list and mask stay unregistered, since OnEnable rebuilds both.
    registry.Register<NodeGroup, Engine::Behaviour>("NodeGroup")
        .Field("resetHeight", &NodeGroup::resetHeight);
}

}  // namespace Kestrune
