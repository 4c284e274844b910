// The shared material slots, the pause timer of materials and the pause-time animator.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"
#include "engine/ui/graphic.h"
#include "kestrune/rendering/material_helpers/material_properties_helper.h"
#include "kestrune/rendering/material_helpers/pause_helpers.h"
#include "kestrune/rendering/material_helpers/shared_material_properties_helper.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::Tests {
namespace {

using Engine::Vector4;

// Gives the tests a loaded scene and clocks they set by hand. They mostly call a helper's Update
// themselves instead of stepping frames, so each update sees exactly the times passed to At.
class HelperScene : public ::testing::Test {
protected:
    // A quarter second is exact in binary floating point, so repeated frames add up without
    // rounding error and At can compare for equality.
    HelperScene() : runtime(Engine::RuntimeOptions{.fixedFrameInterval = 0.25}) {
        Engine::Scene& s = runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(s, Engine::LoadSceneMode::Single);
        scene = &s;
    }
    // Sets the clocks the helpers read: level (game) time, real time (a later multiple of the
    // clock's quarter second) and the time scale.
    void At(double level, double real, double scale) {
        runtime.time().time = level;
        while (runtime.clock().Now() + 1e-9 < real) runtime.clock().BeginFrame(-1);
        // The loop above can only move the clock forward in whole frames, so this fails for a time
        // already passed or between frames: asking for 12.1 from 12 would stop at 12.25.
        ASSERT_DOUBLE_EQ(runtime.clock().Now(), real);
        runtime.time().timeScale = scale;
    }
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
};

TEST_F(HelperScene, SharedHelperAppliesTheFirstSetPropertyCountSlots) {
    auto* helper = Engine::GameObject::Create("fx", scene)->AddComponent<SharedMaterialPropertiesHelper>();
    EXPECT_EQ(helper->setPropertyCount, 4);
    const char* names[8] = {"_F", "_V", "_C", "_R", "_T", "_S6", "_S7", "_S8"};
    const PropType types[8] = {PropType::Float,   PropType::Vector, PropType::Color, PropType::Range,
                               PropType::Texture, PropType::Float,  PropType::Float, PropType::Float};
    for (int n = 1; n <= 8; ++n) {
        // Slots are numbered from 1 to 8, and slot returns a reference, so the assignments below
        // change the helper itself.
        ProperiesInfo& s = helper->slot(n);
        s.propertyName = names[n - 1];
        s._type = types[n - 1];
        s.floatValue = static_cast<float>(n);
        s.vectorValue = Vector4(1, 2, 3, static_cast<float>(n));
        s.colorValue = Engine::Color(0.5f, 0.25f, 0, 1);
    }
    EXPECT_THROW(helper->slot(9), std::out_of_range);
    // Counts above 8 act as 8: asking for 12 visits all eight slots, and without the Texture one 7
    // properties are written. The first four slots all write, hence 4 for 4.
    struct Case {
        int count;
        size_t written;
    } cases[] = {{0, 0}, {2, 2}, {4, 4}, {12, 7}};  // the Texture slot writes nothing
    for (const Case& c : cases) {
        // A new material each round starts with no properties, so propertyCount gives what this
        // Update wrote.
        Engine::Material material;
        helper->material = &material;
        helper->setPropertyCount = c.count;
        helper->Update();
        EXPECT_EQ(material.propertyCount(), c.written) << c.count;
        if (c.count >= 4) {
            EXPECT_EQ(material.GetFloat("_F"), 1.0f);
            EXPECT_EQ(material.GetVector("_V"), Vector4(1, 2, 3, 2));
            EXPECT_EQ(material.GetColor("_C"), Engine::Color(0.5f, 0.25f, 0, 1));
            // A Range slot is stored as a plain float, taken from floatValue.
            EXPECT_EQ(material.GetFloat("_R"), 4.0f);
            EXPECT_FALSE(material.HasProperty("_T"));
        }
        // The material ends with this round, so the helper must not keep pointing at it. This also
        // sets up the update without a material after the loop.
        helper->material = nullptr;
    }
    helper->Update();  // no material: nothing
}

TEST_F(HelperScene, GraphicHelperWritesTheGraphicsMaterialEveryFrame) {
    Engine::GameObject* go = Engine::GameObject::Create("icon", scene);
    // The image has to be on the object before the helper is added, because the helper looks for
    // its graphic when it is enabled.
    auto* image = go->AddComponent<Engine::Image>();
    auto* helper = go->AddComponent<MaterialPropertiesHelper>();
    EXPECT_EQ(helper->graphic.Get(), image);  // taken when enabled
    EXPECT_EQ(helper->setPropertyCount, 4);
    for (int n = 1; n <= 8; ++n) {
        helper->slot(n).propertyName = "_S" + std::to_string(n);
        helper->slot(n)._type = PropType::Float;
        helper->slot(n).floatValue = static_cast<float>(n);
    }
    EXPECT_THROW(helper->slot(0), std::out_of_range);
    helper->Update();  // no material on the graphic: nothing written, the slot copies still made
    // The array counts from 0 and the slots from 1, so slot 8 is copied to index 7.
    EXPECT_EQ(helper->properiesInfos[7].floatValue, 8.0f);

    Engine::Material shared;
    image->material = &shared;
    struct Case {
        int count;
        size_t written;
    } cases[] = {{0, 0}, {2, 2}, {8, 8}, {12, 8}};
    for (const Case& c : cases) {
        // The same material serves all rounds, so copying from an empty one clears the previous
        // round's properties before counting.
        shared.CopyPropertiesFromMaterial(Engine::Material());
        helper->setPropertyCount = c.count;
        helper->Update();
        EXPECT_EQ(shared.propertyCount(), c.written) << c.count;
    }
    helper->slot(3).floatValue = 30;  // an animated slot reaches the material on the next frame
    helper->Update();
    EXPECT_EQ(shared.GetFloat("_S3"), 30.0f);
    EXPECT_EQ(helper->properiesInfos[2].floatValue, 30.0f);
    // The image belongs to the runtime and outlives this local material, so the pointer is cleared
    // before the material goes.
    image->material = nullptr;
}

// While paused, the material's _Timer follows real time; while running, the shader adds
// _TimeFixing to level time. The offset must grow by the length of each pause, or the visible time
// would jump back on resuming.
TEST_F(HelperScene, PauseTimerStaysContinuousOverEveryPause) {
    Engine::Material material;
    auto* pause = Engine::GameObject::Create("fx", scene)->AddComponent<UpdateMaterialWhenPause>();
    pause->material = &material;
    // A property that was not written reads as -1, which makes a check fail plainly instead of
    // reading an empty optional.
    auto timer = [&] { return material.GetVector("_Timer").value_or(Vector4(-1, -1, -1, -1)); };
    auto fixing = [&] { return material.GetVector("_TimeFixing").value_or(Vector4(-1, -1, -1, -1)).x; };

    At(10, 12, 1);
    pause->Update();
    EXPECT_FALSE(material.IsKeywordEnabled("_WHEN_GAME_PAUSE"));
    At(10, 13, 0);  // paused at level time 10
    pause->Update();
    EXPECT_TRUE(material.IsKeywordEnabled("_WHEN_GAME_PAUSE"));
    At(10, 17, 0);  // 4 s of real time later
    pause->Update();
    // Level time 10 plus the 4 real seconds from 13 to 17 gives 14. The vector holds that time
    // divided by 20, then times 1, 2 and 3.
    EXPECT_EQ(timer(), Vector4(0.05f * 14, 14, 28, 42));
    At(10, 17, 1);  // resumed: level time plus the offset goes on from 14
    pause->Update();
    EXPECT_FALSE(material.IsKeywordEnabled("_WHEN_GAME_PAUSE"));
    // The offset is the length of the pause, 17 - 13 = 4, so level time 10 + 4 meets the timer's
    // last value of 14.
    EXPECT_FLOAT_EQ(fixing(), 4);

    At(20, 27, 1);  // the shader shows 20 + 4
    pause->Update();
    At(20, 28, 0);  // second pause: the timer starts at 24, not back at 20
    pause->Update();
    EXPECT_FLOAT_EQ(timer().y, 24);
    At(20, 30, 0);
    pause->Update();
    EXPECT_FLOAT_EQ(timer().y, 26);
    At(20, 30, 1);
    pause->Update();
    // Offsets add up over pauses: 4 from the first and 30 - 28 = 2 from the second. Level time 20
    // + 6 matches the 26 shown last.
    EXPECT_FLOAT_EQ(fixing(), 6);

    At(30, 40, 0);
    pause->Update();
    pause->SetEnabled(false);  // disabling while paused keeps the keyword, zeroes the offset
    EXPECT_TRUE(material.IsKeywordEnabled("_WHEN_GAME_PAUSE"));
    EXPECT_EQ(material.GetVector("_TimeFixing"), Vector4(0, 0, 0, 0));
    EXPECT_FALSE(pause->isPause);
    // The stored offset is cleared along with the material's, so the 6 seconds gathered so far are
    // not kept after a disable.
    EXPECT_EQ(pause->fixingTime, 0.0f);
}

TEST_F(HelperScene, ShaderClockIsLevelTimeAndStandsStillWhilePaused) {
    Engine::RenderPipeline pipeline;
    At(8, 1, 1);
    pipeline.Render();
    // The same layout as the pause timer, from level time 8: 8 / 20 = 0.4, then 8, 16 and 24. The
    // real time of 1 plays no part.
    EXPECT_EQ(Engine::Shader::GetGlobalVector("_Time"), Vector4(0.4f, 8, 16, 24));
    runtime.time().timeScale = 0;
    runtime.Step();  // a paused frame: level time does not move
    pipeline.Render();
    EXPECT_EQ(Engine::Shader::GetGlobalVector("_Time"), Vector4(0.4f, 8, 16, 24));
    // Shader globals are static and would otherwise carry this _Time into later tests.
    Engine::Shader::ResetGlobals();
}

TEST_F(HelperScene, PausedAnimatorAdvancesOneCyclePerRealSecond) {
    Engine::AnimatorController controller("c");
    Engine::AnimatorControllerLayer layer;
    layer.name = "Base";
    Engine::AnimatorState idle;
    idle.name = "Idle";
    idle.clip.length = 2;
    idle.clip.loop = true;
    layer.states.push_back(idle);
    controller.layers.push_back(layer);
    Engine::GameObject* go = Engine::GameObject::Create("hero", scene);
    auto* animator = go->AddComponent<Engine::Animator>();
    animator->SetController(&controller);
    // Added after the animator, which it picks up from the same object, as the next line checks.
    auto* pause = go->AddComponent<UpdateAnimationWhenPause>();
    ASSERT_EQ(pause->animator.Get(), animator);
    animator->Step(0.5f);  // normalised 0.25
    At(5, 5, 0);
    pause->Update();
    EXPECT_FLOAT_EQ(pause->currentAnimationTime, 0.25f);
    At(5, 5.5, 0);  // half a real second: half a normalised cycle (one second of the 2 s state)
    pause->Update();
    // 0.25 at the start of the pause plus 0.5 for the half second from 5 to 5.5. The state's
    // length of 2 does not divide the step.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    At(5, 6, 1);
    pause->Update();
    EXPECT_FALSE(pause->isPause);
    // The half second from 5.5 to 6 is not added: the update that sees the scale back at 1 ends
    // the pause and leaves the animation where it was.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
}

TEST(SharedMaterialPropertiesHelperScript, ScriptsReachTheSlots) {
    Testing::AppVM app;
    Engine::Material material;
    auto* helper = app.go->AddComponent<SharedMaterialPropertiesHelper>();
    helper->material = &material;
    app.vm.SetGlobal("helper", helper);
    // The script reads the slot, edits it and assigns it back, so the edit arrives whether the
    // read gives a copy or the slot itself. The type is passed as a number, and 2 leads to the
    // float write checked below.
    EXPECT_EQ(
        app.Lua("local s = helper.properiesInfo_1 s.propertyName = '_Mask' s._type = 2 s.floatValue = 0.5 "
                "helper.properiesInfo_1 = s helper.setPropertyCount = 1 return "
                "helper.properiesInfo_1.floatValue"),
        "0.5");
    helper->Update();
    EXPECT_EQ(material.GetFloat("_Mask"), 0.5f);
}

}  // namespace
}  // namespace Kestrune::Tests
