#pragma once
// NodeData: a waypoint's number (set by its NodeGroup) and the waypoints it links to.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace Kestrune {

class NodeData : public Engine::Behaviour {
public:
    int index = 0;
    std::vector<Engine::Ref<Engine::GameObject>> linkNodes;
};

}  // namespace Kestrune
