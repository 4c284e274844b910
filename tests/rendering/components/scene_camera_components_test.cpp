// The depth camera copy, the planar reflection camera and the UI rect data of a graphic.
#include "kestrune/rendering/components/scene_camera_components.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/math/quaternion.h"
#include "engine/types/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "kestrune/rendering/components/register_types.h"

namespace Kestrune::Tests {
namespace {

using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

// Drives three scene components by hand and checks what they leave behind: a camera copy that
// follows the lens, a camera mirrored across a plane, and rect data written into a graphic's
// vertices. No frame loop runs, so each direct Update or LateUpdate call stands for one frame and
// its order matters. The fixture loads one scene, in which Make places the objects. The log
// capture is declared before the runtime, so it is built first and outlives it.
class CameraComponentScene : public ::testing::Test {
protected:
    CameraComponentScene() {
        Engine::Scene& s = runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(s, Engine::LoadSceneMode::Single);
        scene = &s;
        RegisterRenderComponentTypes(Engine::TypeRegistry::Instance());  // for the copy
    }
    GameObject* Make(const char* name) { return GameObject::Create(name, scene); }
    Engine::LogCapture log;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
};

TEST_F(CameraComponentScene, DepthCameraCopyFollowsTheLensAndGoesWhenDisabled) {
    GameObject* templ = Make("DepthTemplate");
    auto* templCam = templ->AddComponent<Engine::Camera>();
    GameObject* go = Make("cam");
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->fieldOfView = 35;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 400;
    auto* depth = go->AddComponent<TransparentDepthTexture>();
    depth->Update();  // nothing without a template
    EXPECT_EQ(depth->currentCamera.Get(), nullptr);
    depth->depthCamera = templCam;
    depth->Update();  // makes the copy, nothing else that frame
    Engine::Camera* copy = depth->currentCamera.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), go->transform());
    // Still the lens of the template, which nobody set here; the 35 of the followed camera arrives
    // with the next Update.
    EXPECT_EQ(copy->fieldOfView, 60.0f);
    depth->Update();
    EXPECT_EQ(copy->fieldOfView, 35.0f);
    EXPECT_EQ(copy->nearClipPlane, 0.1f);
    EXPECT_EQ(copy->farClipPlane, 400.0f);
    // Disabling destroys the copy at once, child object included, so the raw copy pointer must not
    // be read from here on.
    depth->SetEnabled(false);
    EXPECT_EQ(depth->currentCamera.Get(), nullptr);
    EXPECT_EQ(go->transform()->childCount(), 0u);
    depth->SetEnabled(true);
    depth->Update();
    EXPECT_NE(depth->currentCamera.Get(), nullptr);  // a new copy
}

TEST_F(CameraComponentScene, ReflectionCameraMirrorsAcrossThePlane) {
    auto* main = Make("main")->AddComponent<Engine::Camera>();
    main->transform()->SetPosition({0, 5, 0});
    main->transform()->SetRotation(Engine::Quaternion::Euler(30, 0, 0));  // 30 degrees down
    main->fieldOfView = 42;
    auto* reflection = Make("reflection")->AddComponent<Engine::Camera>();
    Engine::RenderTexture output(8, 8);
    GameObject* go = Make("planar");
    // The object stays inactive while the fields are filled in, because activation runs the setup
    // checked below before any LateUpdate.
    go->SetActive(false);
    auto* planar = go->AddComponent<Custom::Rendering::PlanarReflection>();
    planar->mainCamera = main;
    planar->reflectionCamera = reflection;
    planar->reflectionPlane = Make("plane")->transform();
    planar->outputTexture = &output;
    // Acts as a one-shot request: activation copies the lens and sets the flag back to false.
    planar->copyCameraParamerers = true;
    go->SetActive(true);
    EXPECT_TRUE(planar->isReady);
    EXPECT_FALSE(planar->copyCameraParamerers);
    EXPECT_EQ(reflection->fieldOfView, 42.0f);
    EXPECT_EQ(reflection->targetTexture.Get(), &output);
    planar->LateUpdate();
    EXPECT_LT((reflection->transform()->position() - Vector3(0, -5, 0)).magnitude(), 1e-4f);
    const Vector3 f = reflection->transform()->forward();
    // Looking 30 degrees down gives forward (0, -0.5, 0.866); the mirror flips only y.
    EXPECT_NEAR(f.y, 0.5f, 1e-4f);  // 30 degrees up
    EXPECT_NEAR(f.z, std::sqrt(3.0f) / 2, 1e-4f);
    // The offset lowers the mirrored position, -5 - 1 = -6. Raising the plane itself by 1 would
    // give 2 * 1 - 5 = -3 instead.
    planar->verticalOffset = 1;
    planar->LateUpdate();
    EXPECT_LT((reflection->transform()->position() - Vector3(0, -6, 0)).magnitude(), 1e-4f);
}

TEST_F(CameraComponentScene, RectDataReachesTheVerticesAndGroupEditsMarkOnce) {
    GameObject* canvasGo = Make("Canvas");
    canvasGo->AddComponent<Engine::RectTransform>();
    auto* canvas = canvasGo->AddComponent<Engine::Canvas>();
    canvas->worldCamera = Make("ui")->AddComponent<Engine::Camera>();
    GameObject* go = Make("panel");
    go->transform()->SetParent(canvasGo->transform());
    auto* rt = go->AddComponent<Engine::RectTransform>();
    rt->pivot = Vector2(0, 1);
    rt->sizeDelta = Vector2(100, 40);
    rt->anchoredPosition = Vector2(10, 20);
    auto* graphic = go->AddComponent<Engine::Image>();
    auto* groupHolder = Make("group")->AddComponent<VertexRectToShaderGroup>();
    // Inactive again, so that target and group are set when enabling registers the effect with its
    // group.
    go->SetActive(false);
    auto* effect = go->AddComponent<VertexRectToShader>();
    effect->targetGraphic = rt;
    effect->group = groupHolder;
    go->SetActive(true);
    ASSERT_EQ(groupHolder->vertexRectToShaders.size(), 1u);
    effect->Update();
    // The position is the rect's centre, not its pivot: x = 10 + (0.5 - 0) * 100 = 60 and y = 20 +
    // (0.5 - 1) * 40 = 0.
    EXPECT_EQ(effect->currentPosition, Vector2(60, 0));
    // Nobody assigned this camera; the effect found it through the parent canvas.
    EXPECT_EQ(effect->uicamera.Get(), canvas->worldCamera.Get());
    EXPECT_FALSE(log.Contains("Not Found"));
    // Reading the mesh rebuilds it if it is dirty, which also clears the flag for the checks
    // below.
    const Engine::VertexHelper& mesh = graphic->mesh();
    ASSERT_GT(mesh.currentVertCount(), 0);
    EXPECT_EQ(mesh.vertex(0).uv1, Engine::Vector4(60, 0, 0, 0));
    EXPECT_EQ(mesh.vertex(0).uv2, Engine::Vector4(100, 40, 0, 0));
    EXPECT_EQ(mesh.vertex(0).uv3, Engine::Vector4(0.9f, 0.1f, 0, 0));

    effect->Update();  // nothing changed: no rebuild
    EXPECT_FALSE(graphic->verticesDirty());
    groupHolder->refBlur = Vector2(0.5f, 0.5f);
    // The edit travels through two Updates, the group's and then the effect's, before the graphic
    // is checked.
    groupHolder->Update();
    effect->Update();
    EXPECT_TRUE(graphic->verticesDirty());
    const int rebuilds = graphic->meshRebuildCount();
    // Called only for the rebuild it triggers.
    graphic->mesh();
    EXPECT_EQ(graphic->meshRebuildCount(), rebuilds + 1);
    // The group edit was already used up, so a second Update must not dirty the graphic again.
    effect->Update();
    EXPECT_FALSE(graphic->verticesDirty());
    EXPECT_EQ(graphic->mesh().vertex(0).uv3, Engine::Vector4(0.5f, 0.5f, 0, 0));
    effect->SetEnabled(false);
    EXPECT_TRUE(groupHolder->vertexRectToShaders.empty());
}

}  // namespace
}  // namespace Kestrune::Tests
