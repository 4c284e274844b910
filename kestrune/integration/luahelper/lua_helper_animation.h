#pragma once
// LuaHelper's animation helper: the names of a legacy animation component's states.
#include <string>
#include <vector>

namespace Engine {
class Animation;
}

namespace Kestrune {

struct LuaHelperAnimation {
    // The state names in the component's order; throws std::invalid_argument for no component.
    static std::vector<std::string> GetAnimationNames(Engine::Animation* ani);
};

}  // namespace Kestrune
