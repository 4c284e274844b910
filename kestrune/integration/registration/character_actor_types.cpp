/*
 * Registers animation, root motion, character actor and move controller types, then their script
 * bindings, and finally adds one animation helper to the LuaHelper script class. Types precede
 * bindings so that the bindings can refer to them.
 */
#include "engine/animation/animation.h"
#include "engine/animation/register_types.h"
#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/actor/animation_bindings.h"
#include "kestrune/characters/actor/register_types.h"
#include "kestrune/characters/move_controller/register_types.h"
#include "kestrune/characters/root_motion/register_types.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/integration/luahelper/lua_helper_animation.h"
#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

void RegisterCharacterActorApplicationTypes(Engine::TypeRegistry& types,
                                            Engine::AssetLoaderRegistry& loaders) {
    Engine::RegisterAnimationTypes(types);
    Engine::RegisterAnimationLoaders(loaders);
    RegisterRootMotionTypes(types);
    RegisterCharacterActorTypes(types);
    RegisterMoveControllerTypes(types);

    RegisterAnimationScriptBindings(types);
    RegisterRootMotionScriptBindings(types);
    RegisterCharacterActorScriptBindings(types);
    // Adds to the class that RegisterLuaHelperScriptBindings has bound by then. The lambda
    // forwards the Animation pointer as it is, so any handling of null is left to
    // GetAnimationNames.
    Engine::Script::Bind<LuaHelper>(types, Engine::ScriptHolding::StaticOnly)
        .Static("GetAnimationNames",
                [](Engine::Animation* ani) { return LuaHelperAnimation::GetAnimationNames(ani); });
}

}  // namespace Kestrune
