/*
 * Checks that the shadow switch reaches the trees of the current scene control and no others. The
 * helper creates a control with its tree renderers and steps one frame, after which the system
 * reports that control as current. The tests then destroy objects or signal a scene change and
 * read the shadow mode of the renderers to see whether a switch arrived.
 */
#include "engine/render/mesh_renderer.h"
#include "kestrune/characters/scene_objects/scene_object_control.h"
#include "kestrune/characters/scene_objects/scene_object_control_system.h"
#include "tests/characters/world/world_fixture.h"

namespace Kestrune::Tests {
namespace {

using Engine::MeshRenderer;
using Engine::ShadowCastingMode;

class SceneObjectsTest : public WorldFixture {
protected:
    // Renderers are appended over several calls, so after a second Control(1) its tree is
    // renderers[1]. The trees are not children of the control and outlive it.
    SceneObjectControl* Control(int trees) {
        Engine::GameObject* go = Engine::GameObject::Create("SceneObjects");
        auto* control = go->AddComponent<SceneObjectControl>();
        for (int i = 0; i < trees; ++i) {
            auto* r = Engine::GameObject::Create("Tree")->AddComponent<MeshRenderer>();
            control->treeMeshRenderers.emplace_back(r);
            renderers.push_back(r);
        }
        runtime.Step();  // Start
        return control;
    }
    std::vector<MeshRenderer*> renderers;
};

TEST_F(SceneObjectsTest, TreeShadowsFollowTheCurrentControl) {
    SceneObjectControlSystem* system = SceneObjectControlSystem::Instance();
    system->SetTreeShadowEnable(false);  // nothing to switch yet
    SceneObjectControl* control = Control(3);
    EXPECT_EQ(system->current(), control);
    // Leaves a dead entry in the middle of the control's list; the switch has to pass over it and
    // still reach renderers[2].
    Engine::DestroyImmediate(renderers[1]->gameObject());
    system->SetTreeShadowEnable(false);
    EXPECT_EQ(renderers[0]->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_EQ(renderers[2]->shadowCastingMode, ShadowCastingMode::Off);
    system->SetTreeShadowEnable(true);
    EXPECT_EQ(renderers[0]->shadowCastingMode, ShadowCastingMode::On);

    system->OnSceneChange();
    // The mode is On from the call above, so it would turn Off if the old control were still used.
    system->SetTreeShadowEnable(false);
    EXPECT_EQ(renderers[0]->shadowCastingMode, ShadowCastingMode::On)
        << "after a scene change there is no control";
}

TEST_F(SceneObjectsTest, ADestroyedControlIsForgottenAtOnce) {
    SceneObjectControlSystem* system = SceneObjectControlSystem::Instance();
    SceneObjectControl* control = Control(1);
    Engine::Destroy(control->gameObject());
    EXPECT_EQ(system->current(), nullptr) << "already within the frame of the Destroy";
    runtime.Step();
    EXPECT_EQ(system->current(), nullptr);
    // The tree is still alive, so a control that was kept by mistake would turn its shadow Off
    // here.
    system->SetTreeShadowEnable(false);
    EXPECT_EQ(renderers[0]->shadowCastingMode, ShadowCastingMode::On);
    SceneObjectControl* next = Control(1);
    EXPECT_EQ(system->current(), next);
}

}  // namespace
}  // namespace Kestrune::Tests
