/*
 * Registers the types behind a character's look, from combining to authoring, and gives scripts a
 * switch for the dynamic bones of a model. The switch joins the LuaHelper class as a static
 * function, so scripts call it without an instance.
 */
#include <vector>

#include "engine/animation/dynamic_bone.h"
#include "engine/animation/register_types.h"
#include "engine/core/game_object.h"
#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/appearance/register_types.h"
#include "kestrune/characters/authoring/register_types.h"
#include "kestrune/characters/combining/register_types.h"
#include "kestrune/characters/model_controller/register_types.h"
#include "kestrune/characters/model_loader/register_types.h"
#include "kestrune/integration/luahelper/lua_helper.h"
#include "kestrune/integration/registration/subsystem_types.h"

namespace Kestrune {

namespace {

// Every dynamic bone of the model's active objects, the model's own included, on or off.
void SetModelDynamicBoneActive(Engine::GameObject* modelObject, bool active) {
    // With no model there is nothing to switch, and the call ends without an error.
    if (!modelObject) return;
    std::vector<Engine::DynamicBone*> bones;
    // False leaves out inactive objects, so bones below a hidden part keep their present state and
    // need another call once that part is shown.
    modelObject->GetComponentsInChildren(bones, false);
    for (Engine::DynamicBone* bone : bones) bone->SetEnabled(active);
}

}  // namespace

void RegisterCharacterAppearanceApplicationTypes(Engine::TypeRegistry& types, Engine::AssetLoaderRegistry&) {
    Engine::RegisterAnimationTypes(types);
    Character::RegisterCombiningTypes(types);
    Character::RegisterAppearanceTypes(types);
    Character::RegisterModelControllerTypes(types);
    Character::RegisterModelLoaderTypes(types);
    Character::RegisterAuthoringTypes(types);
    Engine::Script::Bind<LuaHelper>(types, Engine::ScriptHolding::StaticOnly)
        .Static("SetModelDynamicBoneActive", &SetModelDynamicBoneActive);
}

}  // namespace Kestrune
