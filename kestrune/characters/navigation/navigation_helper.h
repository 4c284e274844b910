#pragma once
// NavigationHelper: the points and the length of a path for scripts (global class). Both answers
// share one list, overwritten by the next query.
#include <vector>

#include "engine/math/vector3.h"

namespace Kestrune::Navigation {

class NavigationHelper {
public:
    NavigationHelper() = delete;

    // The path's points after its start (empty without a path).
    static const std::vector<Engine::Vector3>& GetPathPoints(Engine::Vector3 start, Engine::Vector3 target);
    // |start, first point| plus the lengths between the points; 0 when there are none.
    static float GetPathLength(Engine::Vector3 start, Engine::Vector3 target);

private:
    static void Query(Engine::Vector3 start, Engine::Vector3 target);
};

}  // namespace Kestrune::Navigation
