/*
 * Exercises the rig that renders objects for the UI: how it copies a configuration's template
 * camera and light, how it changes to another configuration, and how shown objects change layer
 * and parent and get them back. The fixture writes two configuration assets, loads them through
 * the settings, and then attaches template scene objects to the loaded configurations. A rig
 * copies the templates when it is constructed or when ApplyConfig runs, so a test changes template
 * fields first and builds or switches the rig afterwards. The last test stands apart and turns a
 * model with the drag rotation component, without a rig.
 */
#include "kestrune/ui/render_textures/render_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log/log_capture.h"
#include "kestrune/ui/render_textures/auto_rotation_with_drag.h"
#include "kestrune/ui/settings/ui_settings.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

class RenderControllerTest : public UiFixture {
protected:
    RenderControllerTest() {
        // Both files must be written before LoadSettings, whose settings refer to them by address.
        // The renderer indexes 2 and 4 differ so that a test can tell which configuration a rig
        // has taken.
        Write("Configs/Main.asset", R"({"kind": "settings", "type": "Kestrune.UI.RenderTextureConfig",
            "fields": {"ConfigName": "Main", "RendererIndex": 2}})");
        Write("Configs/Side.asset", R"({"kind": "settings", "type": "Kestrune.UI.RenderTextureConfig",
            "fields": {"ConfigName": "Side", "RendererIndex": 4}})");
        LoadSettings(R"({"kind": "settings", "type": "Kestrune.UI.UISettings", "fields": {
            "_RTConfigs": [{"asset": "Configs/Main.asset"}, {"asset": "Configs/Side.asset"}],
            "_defaultRTConfig": "Main"}})");
        // Has to follow LoadSettings, because the templates are attached to the configurations the
        // loaded settings hold.
        main = Template("Main", 5);
        side = Template("Side", 6);
    }
    ~RenderControllerTest() override {
        // The hooks are static and outlive the test. A lambda left here would be called by the
        // next test's rig with references to locals that no longer exist.
        RenderController::OnConfigCamera = nullptr;
        RenderController::OnConfigLight = nullptr;
    }
    // The configuration's template camera (with pipeline data) and light on `layer`.
    RenderTextureConfig* Template(const std::string& name, int layer) {
        RenderTextureConfig* config = UISettings::Loaded()->GetRenderTextureConfig(name);
        Engine::GameObject* cameraObject = Engine::GameObject::Create(name + " camera");
        cameraObject->SetLayer(layer);
        config->CameraObject = cameraObject;
        config->Camera = cameraObject->AddComponent<Engine::Camera>();
        cameraObject->AddComponent<Engine::AdditionalCameraData>();
        // The light object gets no layer of its own, unlike the camera object. A rig light found
        // on layer 5 has therefore taken the layer from the camera template.
        config->Light = Engine::GameObject::Create(name + " light")->AddComponent<Engine::Light>();
        return config;
    }
    Engine::AdditionalCameraData* Data(RenderTextureConfig* c) {
        return c->CameraObject->GetComponent<Engine::AdditionalCameraData>();
    }
    // Each call makes a new root object and a new rig, which lives until the end of the caller's
    // scope.
    RenderController Rig(const std::string& config = "Main") {
        return RenderController(Engine::GameObject::Create("Root")->transform(), 0, config);
    }

    RenderTextureConfig* main = nullptr;
    RenderTextureConfig* side = nullptr;
};

TEST_F(RenderControllerTest, OverlayTemplatesCopyClearDepthAndBaseTemplatesTheImageOptions) {
    for (auto type : {Engine::CameraRenderType::Overlay, Engine::CameraRenderType::Base}) {
        Engine::AdditionalCameraData* t = Data(main);
        t->renderType = type;
        // The template's false is what tells the two types apart: an overlay rig takes it over and
        // ends with false, while a base rig keeps its own true.
        t->clearDepth = false;
        t->antialiasing = Engine::AntialiasingMode::SubpixelMorphologicalAntiAliasing;
        // These work the other way round: a base rig takes the true values, and an overlay rig
        // stays at false.
        t->stopNaN = t->dithering = true;
        t->volumeLayerMask = 8;
        main->Camera->fieldOfView = 30;
        main->Camera->allowMSAA = false;
        int copies = 0;
        // The lambda refers to the counter of this pass, so it has to be replaced before the next
        // pass builds a rig.
        RenderController::OnConfigCamera = [&](Engine::Camera& rig, Engine::Camera* from) {
            ++copies;
            EXPECT_EQ(from, main->Camera.Get());
            EXPECT_EQ(rig.fieldOfView, 30);  // runs after the copy
        };
        RenderController rig = Rig();
        Engine::AdditionalCameraData* data = rig.RigCameraData();
        const bool overlay = type == Engine::CameraRenderType::Overlay;
        EXPECT_EQ(copies, 1);
        EXPECT_EQ(data->renderType, type);
        EXPECT_EQ(data->clearDepth, !overlay);  // a base template leaves it alone
        EXPECT_EQ(data->stopNaN, !overlay);
        EXPECT_EQ(data->dithering, !overlay);
        EXPECT_EQ(data->antialiasing, overlay ? Engine::AntialiasingMode::None
                                              : Engine::AntialiasingMode::SubpixelMorphologicalAntiAliasing);
        // From here on the expected values are the same for both types. The renderer index comes
        // from the configuration asset, the rest from the template camera and its object.
        EXPECT_EQ(data->rendererIndex, 2);
        EXPECT_EQ(data->volumeLayerMask, 8);
        EXPECT_FALSE(rig.RigCamera()->allowMSAA);
        EXPECT_EQ(rig.RigCamera()->gameObject()->layer(), 5);
        EXPECT_EQ(rig.ObjectsRoot()->gameObject()->layer(), 5);
    }
}

TEST_F(RenderControllerTest, LightsTakeWhatTheirTypeAndShadowsUse) {
    Engine::Light* t = main->Light.Get();
    // Every value set here differs from what a new rig light has, so the table below can show for
    // each field whether it was copied.
    t->range = 7;
    t->spotAngle = 50;
    t->layerShadowCullDistances[3] = 9;
    t->shadowBias = 0.5f;
    t->intensity = 2;
    // A range of 7 or an angle of 50 was copied from the template; 10 and 30 are the rig light's
    // own. A spot light takes both, a point light just the range, a directional light neither. The
    // cull distance of 9 arrives only in the directional row. Without shadows the bias stays at
    // 0.05 instead of becoming 0.5.
    const struct {
        Engine::LightType type;
        Engine::LightShadows shadows;
        float range, spotAngle, cull3, bias;
    } cases[] = {
        {Engine::LightType::Spot, Engine::LightShadows::None, 7, 50, 0, 0.05f},
        {Engine::LightType::Directional, Engine::LightShadows::Soft, 10, 30, 9, 0.5f},
        {Engine::LightType::Point, Engine::LightShadows::Hard, 7, 30, 0, 0.5f},
    };
    for (const auto& c : cases) {
        t->type = c.type;
        t->shadows = c.shadows;
        // A new rig is needed for each row, because fields that are not copied keep their earlier
        // value: the directional row would see the spot row's range of 7 instead of 10.
        RenderController rig = Rig();
        const Engine::Light* light = rig.RigLight();
        EXPECT_EQ(light->type, c.type);
        EXPECT_EQ(light->intensity, 2);
        EXPECT_EQ(light->range, c.range);
        EXPECT_EQ(light->spotAngle, c.spotAngle);
        EXPECT_EQ(light->layerShadowCullDistances[3], c.cull3);
        EXPECT_FLOAT_EQ(light->shadowBias, c.bias);
        // Copying the template does not switch the light on.
        EXPECT_FALSE(rig.LightObject()->activeSelf());
        EXPECT_EQ(rig.LightObject()->layer(), 5);
    }
}

TEST_F(RenderControllerTest, ApplyConfigSwitchesOrLogsOnceAndKeepsTheRig) {
    RenderController rig = Rig();
    {
        // The capture has its own scope so that the count covers the failing call alone.
        Engine::LogCapture log;
        rig.ApplyConfig("Nope", true, true, true);
        EXPECT_EQ(log.Count(Engine::LogType::Error), 1);
        EXPECT_TRUE(
            log.Contains(Engine::LogType::Error, "RenderController.ApplyConfig(Nope): Nope not exist."));
    }
    // A name that is not found changes nothing: both the name and the copied renderer index are
    // still those of the first configuration.
    EXPECT_EQ(rig.ConfigName(), "Main");
    EXPECT_EQ(rig.RigCameraData()->rendererIndex, 2);
    // The template is changed after the rig was built, so the values below can only come from the
    // copy that ApplyConfig makes.
    side->CameraPosition = Engine::Vector3(0, 1, -3);
    side->Light->intensity = 4;
    rig.ApplyConfig("Side", true, false, false);
    EXPECT_EQ(rig.ConfigName(), "Side");
    EXPECT_EQ(rig.RigCameraData()->rendererIndex, 4);
    EXPECT_EQ(rig.RigCamera()->transform()->localPosition(), Engine::Vector3(0, 1, -3));
    EXPECT_EQ(rig.RigLight()->intensity, 4);
    EXPECT_EQ(rig.LightObject()->layer(), 6);
    // The rig has been given neither a texture nor an object so far, and taking a photo must cope
    // with that.
    EXPECT_NO_THROW(rig.TakePhoto());
}

TEST_F(RenderControllerTest, ShownTreesGoToTheConfigLayerAndBackToTheObjectsOwnLayer) {
    RenderController rig = Rig();
    Engine::GameObject* model = Engine::GameObject::Create("Model");
    // Parent and child start on different layers, 1 and 2, to show what becomes of the child's own
    // layer.
    model->SetLayer(1);
    Engine::GameObject* child = Engine::GameObject::Create("Child");
    child->SetLayer(2);
    child->transform()->SetParent(model->transform(), false);
    Engine::GameObject* extra = Engine::GameObject::Create("Extra");
    rig.StartRender(nullptr, *model);
    // Objects added later are treated like the first one: moved under the objects root and put
    // back by StopRender.
    rig.AddRenderObject(*extra);
    EXPECT_EQ(child->layer(), 5);
    EXPECT_EQ(extra->transform()->parent(), rig.ObjectsRoot());
    rig.StartLight(Engine::Vector3(10, 0, 0));
    rig.StopRender();
    EXPECT_EQ(model->layer(), 1);
    // Only the root's layer is remembered, so the child comes back on 1 and not on its former 2.
    // Whoever needs mixed layers in a tree has to set them again after StopRender.
    EXPECT_EQ(child->layer(), 1);  // one layer for the whole tree
    EXPECT_EQ(extra->transform()->parent(), nullptr);
    EXPECT_FALSE(rig.LightObject()->activeSelf());
}

TEST_F(RenderControllerTest, AutoRotationTurnsAboutTheCameraAxesAndStopsWithoutThem) {
    Engine::GameObject* camera = Engine::GameObject::Create("Cam");
    Engine::GameObject* model = Engine::GameObject::Create("Model");
    auto* turn = model->AddComponent<WBN::AutoRotationWithDrag>();
    turn->CameraTransform = camera->transform();
    turn->Direction = Engine::Vector2(1, 0);
    // Turn is called directly with a time step, so the angle does not depend on real frame times.
    turn->Turn(1.0f / 60.0f);
    float angle = 0;
    Engine::Vector3 axis;
    model->transform()->rotation().ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 6, 1e-3);
    // The camera is not rotated, so its up axis is the world's y axis. A positive x direction
    // turns the model by 6 degrees about minus y.
    EXPECT_NEAR(axis.y, -1, 1e-4);  // the negative sense about up
    // The component still refers to the destroyed camera. The next Turn must notice this and leave
    // Auto false instead of using the dead transform.
    Engine::DestroyImmediate(camera);
    turn->Turn(1.0f / 60.0f);
    EXPECT_FALSE(turn->Auto);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
