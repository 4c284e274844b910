/*
 * Copies the state names out of an animation component, so the returned list stays valid after the
 * component changes or is destroyed.
 */
#include "kestrune/integration/luahelper/lua_helper_animation.h"

#include <stdexcept>

#include "engine/animation/animation.h"

namespace Kestrune {

std::vector<std::string> LuaHelperAnimation::GetAnimationNames(Engine::Animation* ani) {
    if (!ani) throw std::invalid_argument("GetAnimationNames needs an animation component");
    std::vector<std::string> names;
    for (const Engine::AnimationState& state : ani->states()) names.push_back(state.name);
    return names;
}

}  // namespace Kestrune
