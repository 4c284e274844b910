/*
 * Registers the model controller, the weapon mesh switch and the ambient lighting component, then
 * binds them for scripts in the same pass. The appearance types come first, since the controller's
 * model property deals in CharacterModel.
 */
#include "kestrune/characters/model_controller/register_types.h"

#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/characters/appearance/register_types.h"
#include "kestrune/characters/model_controller/model_controller.h"
#include "kestrune/characters/model_controller/weapon_mesh_switch.h"

namespace Kestrune::Character {

void RegisterModelControllerTypes(Engine::TypeRegistry& registry) {
    // ModelController's entry stands for the whole set: once it exists, neither the types nor the
    // bindings below are added again.
    if (registry.Of<ModelController>()) return;
    RegisterAppearanceTypes(registry);
    registry.Register<ModelController, Engine::Behaviour>("Kestrune.Character.ModelController");
    registry.Register<WeaponMeshSwitch, Engine::Behaviour>("Kestrune.Character.WeaponMeshSwitch")
        .Field("meshs", &WeaponMeshSwitch::meshs)
        .Field("meshFilter", &WeaponMeshSwitch::meshFilter);
    registry.Register<SkillDemoCustomProvided, Engine::Behaviour>(
        "Kestrune.Character.SkillDemoCustomProvided");

    using Engine::Script::Bind;
    // Assigning model from a script goes through SetModel, so it disposes the old model and
    // rejects an empty value just as a C++ call does.
    Bind<ModelController>(registry)
        .Property("model", &ModelController::model,
                  [](ModelController& c, std::shared_ptr<CharacterModel> m) { c.SetModel(std::move(m)); })
        .Method("SaveAnimatorParameters", &ModelController::SaveAnimatorParameters)
        .Method("SetAnimatorParameters", &ModelController::SetAnimatorParameters);
    Bind<WeaponMeshSwitch>(registry)
        .Method("SwitchMesh", &WeaponMeshSwitch::SwitchMesh)
        .Method("SetMeshs", [](WeaponMeshSwitch& s, std::vector<Engine::Mesh*> meshes) {
            s.SetMeshs({meshes.begin(), meshes.end()});
        });
    Bind<SkillDemoCustomProvided>{registry};  // visible, no members of its own
}

}  // namespace Kestrune::Character
