/*
 * Tests the component that owns a character model, from C++ and from Lua. ModelController sits on
 * the fixture's parent object, takes a model through SetModel and carries float values from one
 * animator controller to the next; replacing the model or destroying the component disposes the
 * model it held. Two smaller components, one swapping a weapon's mesh and one writing ambient
 * shader values, are checked along the way.
 */
#include "kestrune/characters/model_controller/model_controller.h"

#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_vm.h"
#include "engine/script/script_error.h"
#include "kestrune/characters/actor/animator_listener_component.h"
#include "kestrune/characters/model_controller/weapon_mesh_switch.h"
#include "tests/characters/appearance/model_fixture.h"

namespace Kestrune::Character::Tests {
namespace {

class ModelControllerTest : public ModelFixture {
protected:
    ModelController* Controller() { return parent->AddComponent<ModelController>(); }
};

TEST_F(ModelControllerTest, CarriesFloatParametersAcrossAnAnimatorChange) {
    ModelController* controller = Controller();
    auto model = NewModel();
    controller->SetModel(model);
    model->SetAvatar(1, 0);
    Settle();
    Engine::Animator* animator = model->Animator();
    ASSERT_NE(animator, nullptr);
    animator->SetFloat("Speed", 2.5f);
    // The snapshot has to be taken while the first controller is still in place.
    controller->SaveAnimatorParameters();
    EXPECT_EQ(controller->animatorParameters().size(), 1u);  // the trigger is not kept
    model->SetAnimator(2);
    Settle();
    EXPECT_EQ(animator->controller()->name(), "Avatar_001_wp2_controller");
    // The animator is the same component; what changed is the controller it plays. The new
    // controller declares its own "Speed" with zeros, so 2.5 comes from the snapshot.
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_NE(animator->gameObject()->GetComponent<AnimatorListener>(), nullptr);
}

TEST_F(ModelControllerTest, OwnsItsModel) {
    ModelController* controller = Controller();
    auto first = NewModel();
    controller->SetModel(first);
    controller->SetModel(first);  // the same model again: kept, not disposed
    EXPECT_FALSE(first->Disposed());
    EXPECT_EQ(controller->model(), first);
    auto second = NewModel();
    controller->SetModel(second);
    EXPECT_TRUE(first->Disposed());
    // Null is refused without giving up the current model, so the second one stays in place.
    EXPECT_THROW(controller->SetModel(nullptr), std::invalid_argument);
    EXPECT_EQ(controller->model(), second);
    // Saving without an animator leaves an empty snapshot.
    controller->SaveAnimatorParameters();
    EXPECT_TRUE(controller->animatorParameters().empty());
    // The local pointer still shares ownership of the second model, so its state can be read after
    // the component is gone.
    Engine::DestroyImmediate(controller);
    EXPECT_TRUE(second->Disposed());
}

TEST_F(ModelControllerTest, WeaponMeshSwitchAndFlatAmbient) {
    auto* weapon = Engine::GameObject::Create("Weapon", scene);
    auto* filter = weapon->AddComponent<Engine::MeshFilter>();
    auto* sw = weapon->AddComponent<WeaponMeshSwitch>();
    Engine::Mesh* a = QuadMesh(3);
    Engine::Mesh* b = QuadMesh(6);
    sw->SetMeshs({Engine::Ref<Engine::Mesh>(a), Engine::Ref<Engine::Mesh>(b)});
    // Two meshes make 0 and 1 valid; -1 and 2 are the nearest values outside, and they leave the
    // filter without a mesh instead of throwing.
    for (int index : {-1, 2}) {
        sw->SwitchMesh(index);
        EXPECT_EQ(filter->sharedMesh.Get(), nullptr) << index;
    }
    sw->SwitchMesh(1);
    EXPECT_EQ(filter->sharedMesh.Get(), b);

    auto* lit = Engine::GameObject::Create("Lit", scene);
    auto* renderer = lit->AddComponent<Engine::MeshRenderer>();
    lit->AddComponent<SkillDemoCustomProvided>();
    // The component gets a frame to write its values, which are then read back from the renderer's
    // property block.
    runtime.Step();
    Engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    for (const char* name : {"_SHAr", "_SHAg", "_SHAb"})
        EXPECT_EQ(block.GetVector(Engine::ShaderProperty::PropertyToID(name)), Engine::Vector4(1, 0, 0, 0))
            << name;
}

// What scripts see, through the application's registration.
TEST_F(ModelControllerTest, ScriptsBuildAModelThroughTheService) {
    Engine::Script::LuaVM vm;
    vm.RegisterTypes(Engine::TypeRegistry::Instance());
    vm.SetGlobal("parent", parent->transform());
    // The script sets keys and hands the model over; the checks wait for Settle, when the service
    // has updated and the answers are bound.
    vm.DoString(R"(
        C = Kestrune.Character
        model = C.KesCharacter.GetCharacterModel(parent, nil)
        model:SetAvatar(1, 0)
        model:SetPart(0, 10, 1)
        model:SetAccessory(0, 20, 1, 0)
        model.ExpressionKey = 3
        controller = parent.gameObject:AddComponent("Kestrune.Character.ModelController")
        controller.model = model
    )");
    Settle();
    EXPECT_EQ(vm.DoString("return model.Body.name")[0].ToString(), "Avatar_001");
    EXPECT_EQ(vm.DoString("return tostring(model.IsDirty or model.IsLoading)")[0].ToString(), "false");
    // Lua counts from 1, so accessory slot 0 is read as element 1.
    EXPECT_EQ(vm.DoString("return model.AccessoryModels[1].Renderer.gameObject.name")[0].ToString(),
              "Weapon_00020");
    EXPECT_EQ(vm.DoString("return tostring(model.MainModel.ModelKey)")[0].ToString(), "10");
    // The refusal of a null model reaches the caller of the script as a ScriptError.
    EXPECT_THROW(vm.DoString("controller.model = nil"), Engine::Script::ScriptError);
    // A failing notice is logged and goes no further.
    vm.DoString(
        "model.OnAvatarInfoChanged = function() error('boom') end; model:SetAvatar(2, -1); model:Update()");
    // The error in the notice has not stopped the change: avatar 2 is still in place after these
    // frames.
    Settle();
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "boom"));
    EXPECT_EQ(vm.DoString("return model.Body.name")[0].ToString(), "Avatar_002");
    vm.DoString("model:Dispose()");
    EXPECT_EQ(loader->ModelUsers(), 0);
}

}  // namespace
}  // namespace Kestrune::Character::Tests
