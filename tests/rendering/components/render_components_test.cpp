// The small render components, each through the calls the frame makes.
#include "kestrune/rendering/components/render_components.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/log/log_capture.h"
#include "engine/math/perlin_noise.h"
#include "engine/physics/collision/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_property.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "kestrune/rendering/components/lurin_runtime.h"

namespace Kestrune::Tests {
namespace {

using Engine::GameObject;
using Engine::Vector3;
using namespace Lurin::Runtime;

class ComponentScene : public ::testing::Test {
protected:
    ComponentScene() {
        Engine::Scene& s = runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(s, Engine::LoadSceneMode::Single);
        scene = &s;
    }
    // The graphics settings and the remembered screen size are static, so they are reset here to
    // keep one test's values out of the next.
    ~ComponentScene() override {
        Engine::GraphicsSettings::Reset();
        ScreenRenderScale::ResetNativeSize();
    }
    GameObject* Make(const char* name) { return GameObject::Create(name, scene); }

    // Declared before the runtime, so it is destroyed later and still captures messages logged
    // while the runtime shuts down.
    Engine::LogCapture log;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
};

// Update is called directly, with no frame in between, so each check sees the effect of a single
// call.
TEST_F(ComponentScene, RenderQueueSettingWritesOnlyOnAChangedQueue) {
    Engine::Material material;
    auto* renderer = Make("r")->AddComponent<Engine::MeshRenderer>();
    renderer->sharedMaterial = &material;
    auto* setting = renderer->gameObject()->AddComponent<RenderQueueSetting>();
    setting->ren = renderer;
    setting->srcBlend = 5;
    setting->dstBlend = 10;
    struct Case {
        int queue;
        bool alphaClip;
    } cases[] = {{2450, false}, {2451, true}, {3000, true}, {2000, false}};
    // The rows share one material, so the last one must switch the keyword off again after 3000
    // had it on. The limit lies just above 2450: that queue leaves the keyword off and 2451 turns
    // it on.
    for (const Case& c : cases) {
        setting->queue = c.queue;
        setting->Update();
        EXPECT_EQ(material.renderQueue, c.queue);
        EXPECT_EQ(material.IsKeywordEnabled("_AlphaClip"), c.alphaClip) << c.queue;
        EXPECT_EQ(material.GetFloat("_SrcBlend"), 5.0f);
        EXPECT_EQ(material.GetFloat("_DstBlend"), 10.0f);
    }
    // Queue 2600 would call for the keyword, yet this fresh material already has it as its queue.
    // The material's own queue therefore decides whether anything is written.
    Engine::Material same;
    same.renderQueue = 2600;
    renderer->sharedMaterial = &same;
    setting->queue = 2600;
    setting->Update();  // already in that queue: nothing written, not even the blend factors
    EXPECT_FALSE(same.HasProperty("_SrcBlend"));
    EXPECT_FALSE(same.IsKeywordEnabled("_AlphaClip"));
}

TEST_F(ComponentScene, ScreenRenderScaleScalesTheScreensOwnSizeOnce) {
    Engine::Screen::SetResolution(1920, 1080, false);
    GameObject* go = Make("s");
    // Inactive while the component is attached, so renderScale is set before enabling applies it.
    go->SetActive(false);
    auto* scale = go->AddComponent<ScreenRenderScale>();
    scale->renderScale = 0.333f;
    go->SetActive(true);
    // Sizes are cut to whole pixels: 1920 * 0.333 = 639.36 gives 639, and 1080 * 0.333 = 359.64
    // gives 359, not 360.
    EXPECT_EQ(Engine::Screen::width(), 639);
    EXPECT_EQ(Engine::Screen::height(), 359);
    // SetResolution above asked for a window, so applying the scale also switches to full screen.
    EXPECT_TRUE(Engine::Screen::fullScreen());
    scale->SetEnabled(false);
    // Enabling again starts from 1920, not from the current 639, which would shrink to 212.
    scale->SetEnabled(true);  // does not compound
    EXPECT_EQ(Engine::Screen::width(), 639);
    // A new factor takes effect at the next enabling and again applies to 1920 by 1080, giving 960
    // by 540.
    scale->renderScale = 0.5f;
    scale->SetEnabled(false);
    scale->SetEnabled(true);
    EXPECT_EQ(Engine::Screen::width(), 960);
    EXPECT_EQ(Engine::Screen::height(), 540);
}

TEST_F(ComponentScene, SrpControllerSwitchesTheQualityLevel) {
    // The position in the list is what counts: level 0 stands for batching off and level 1 for on.
    Engine::QualitySettings::SetLevels({{"Batched off"}, {"Batched on"}});
    auto* c = Make("c")->AddComponent<SRPRuntimeController>();
    EXPECT_TRUE(c->srpBatcherEnabled());
    c->SetSrpBatcherEnabled(false);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(c->srpBatcherEnabled());
    c->SetSrpBatcherEnabled(true);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 1);
}

TEST_F(ComponentScene, SyncMaterialPropertyCopiesAndWarnsOnceWithoutATarget) {
    Engine::Material source, target;
    source.SetFloat("_Cutoff", 0.3f);
    source.EnableKeyword("_FADE");
    GameObject* go = Make("m");
    go->AddComponent<Engine::MeshRenderer>()->sharedMaterial = &source;
    auto* sync = go->AddComponent<SyncMaterialProperty>();
    // Start takes the renderer's shared material as the source a, which the test never assigns
    // itself.
    sync->Start();
    EXPECT_EQ(sync->a.Get(), &source);
    sync->Update();
    // A second update without a target must stay silent, or the log would get a line for each
    // frame.
    sync->Update();
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains("SyncMaterialProperty on \"m\" has no target material"));
    // A target supplied after the warning is still picked up, and one update copies both values
    // and keywords.
    sync->b = &target;
    sync->Update();
    EXPECT_EQ(target.GetFloat("_Cutoff"), 0.3f);
    EXPECT_TRUE(target.IsKeywordEnabled("_FADE"));
}

TEST_F(ComponentScene, FollowMainCameraTakesTheCamerasPose) {
    GameObject* cam = Make("Main Camera");
    // The tag has to be in place for the follower to find this camera, since nothing else links
    // the two objects.
    cam->SetTag("MainCamera");
    cam->AddComponent<Engine::Camera>();
    cam->transform()->SetPosition({1, 2, 3});
    auto* follow = Make("f")->AddComponent<FollowMainCamera>();
    follow->Update();
    EXPECT_EQ(follow->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(ComponentScene, ParticleHelpersFeedShapeMeshAndMatrices) {
    GameObject* go = Make("p");
    go->transform()->SetPosition({0, 4, 0});
    Engine::Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto* skinned = go->AddComponent<Engine::SkinnedMeshRenderer>();
    skinned->sharedMesh = &mesh;
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    // Switched off before the helpers are attached, so that ps can be assigned first; activation
    // then passes the mesh to the particle system.
    go->SetActive(false);
    auto* toParticle = go->AddComponent<UpdateMeshToParticle>();
    toParticle->ps = ps;
    auto* psr = go->AddComponent<Engine::ParticleSystemRenderer>();
    auto* apply = go->AddComponent<PS_ApplyTransformMatrix>();
    go->SetActive(true);
    ASSERT_NE(ps->shapeMesh(), nullptr);
    // The particle system gets the helper's own mesh rather than the renderer's shared one, with
    // the same three vertices.
    EXPECT_EQ(ps->shapeMesh(), toParticle->mesh.Get());
    EXPECT_EQ(ps->shapeMesh()->vertexCount(), 3);
    apply->Update();
    ASSERT_TRUE(psr->HasPropertyBlock());
    // The object stands at (0, 4, 0), so its local origin must map there through _o2w, and _w2o
    // must take that point back to zero.
    const auto o2w = psr->propertyBlock()->GetMatrix(Engine::ShaderProperty::PropertyToID("_o2w"));
    ASSERT_TRUE(o2w.has_value());
    EXPECT_EQ(o2w->MultiplyPoint3x4({0, 0, 0}), Vector3(0, 4, 0));
    EXPECT_EQ(psr->propertyBlock()
                  ->GetMatrix(Engine::ShaderProperty::PropertyToID("_w2o"))
                  ->MultiplyPoint3x4({0, 4, 0}),
              Vector3(0, 0, 0));
}

TEST_F(ComponentScene, FpsCounterReportsOneDecimalPerWindowAndNeverDividesByZero) {
    const int before = Engine::Application::targetFrameRate();
    auto* fps = Make("fps")->AddComponent<FPSCounter>();
    EXPECT_EQ(Engine::Application::targetFrameRate(), before);  // the frame rate is left alone
    std::vector<std::string> texts;
    fps->onFPSUpdate.Add([&](const std::string& t) { texts.push_back(t); });
    fps->startTime = 10;
    fps->counter = 0;
    // The call still counts a frame, although a time of zero since startTime gives no rate to
    // report.
    fps->Tick(10);  // no time measured yet: no report
    EXPECT_TRUE(texts.empty());
    // These 29 ticks each report once. The first has counted 2 frames over 1/30 s, hence 60.0, a
    // high figure because the frame at time zero is included.
    for (int i = 1; i < 30; ++i) fps->Tick(10 + i / 30.0f);
    // With this tick the reports number 30 and the count is 31 over exactly 1 s. Reaching the full
    // second also restarts the window at 11 with a count of zero.
    fps->Tick(11);  // the 31st frame closes the window at one second
    ASSERT_EQ(texts.size(), 30u);
    EXPECT_EQ(texts.front(), "60.0\n");  // two frames counted, 1/30 s measured
    EXPECT_EQ(texts.back(), "31.0\n");
    EXPECT_EQ(fps->counter, 0);
    EXPECT_EQ(fps->startTime, 11.0f);
    fps->frontText = "FPS ";
    fps->endedText = "!";
    fps->addUnderline = "__";
    // One frame over 0.5 s gives 2.0. The front text precedes the number, the end text follows it,
    // and the underline comes after the line break.
    fps->Tick(11.5f);
    EXPECT_EQ(texts.back(), "FPS 2.0!\n__");
}

TEST_F(ComponentScene, ShakeSumsSourcesAndPutsTheCameraBack) {
    // The source list is static, so entries left by another test would add to the sums below.
    ShakeCameraLayer::shakeingCameraObjects().clear();
    GameObject* cam = Make("cam");
    cam->transform()->SetPosition({0, 1, -10});
    auto* layer = cam->AddComponent<ShakeCameraLayer>();
    layer->Seed(7);
    // Runs with no source present, so the recorded pose is the unshaken one that the camera must
    // return to.
    layer->LateUpdate();  // records the pose
    auto* a = Make("a")->AddComponent<ShakeingCameraObject>();
    a->intansity = 0.5f;
    a->intensityXYZ = {0.5f, 0.5f, 0.5f};
    a->time = 3;
    auto* b = Make("b")->AddComponent<ParticlesShaked>();
    b->intansity = 0.3f;
    b->intensityXYZ = {2, 1, 1};
    b->time = 1;
    layer->LateUpdate();
    // Strengths add up, 0.5 + 0.3 = 0.8, while the axis factors and the time take the largest
    // value: x is 2, not 2.5, and the time is 3, not 4.
    EXPECT_FLOAT_EQ(layer->intansity, 0.8f);  // a = 0.08
    EXPECT_EQ(layer->intensityXYZ, Vector3(2, 1, 1));
    EXPECT_FLOAT_EQ(layer->time, 3);
    EXPECT_TRUE(layer->shaking);
    const Vector3 moved = cam->transform()->position() - Vector3(0, 1, -10);
    // Each axis moves by at most 0.08 times its factor. With factors 2, 1 and 1 the longest
    // possible offset is 0.08 * sqrt(4 + 1 + 1), about 0.196, plus a margin for rounding.
    EXPECT_LE(moved.magnitude(), 0.08f * std::sqrt(6.0f) + 1e-4f);
    // Disabled sources drop out of the sum. Once none is left, the next LateUpdate ends the shake
    // and puts the camera back.
    a->SetEnabled(false);
    b->SetEnabled(false);
    layer->LateUpdate();
    EXPECT_FALSE(layer->shaking);
    EXPECT_LT((cam->transform()->position() - Vector3(0, 1, -10)).magnitude(), 1e-5f);
    for (float t : {layer->startTime.x, layer->startTime.y, layer->startTime.z}) {
        EXPECT_GE(t, -100.0f);
        EXPECT_LE(t, 100.0f);
    }
}

TEST_F(ComponentScene, StoppedParticlesKeepTheirShakeTime) {
    GameObject* go = Make("p");
    auto* ps = go->AddComponent<Engine::ParticleSystem>();
    auto* shaked = go->AddComponent<ParticlesShaked>();
    ps->Play();
    ps->SetTime(0.5f);
    shaked->Update();
    EXPECT_FLOAT_EQ(shaked->time, 1.0f);  // playback time x frequency 2
    ps->Stop();
    shaked->Update();
    EXPECT_FLOAT_EQ(shaked->time, 1.0f);
}

TEST_F(ComponentScene, MotionComponents) {
    runtime.application().isPlaying = true;
    // Runs the clock past one second, so the sine below isn't taken at a time near zero, where a
    // standstill would look the same.
    for (int i = 0; i < 100; ++i) runtime.clock().BeginFrame(-1);
    const float now = Timer::NowTime();
    EXPECT_GT(now, 1.0f);
    auto* bob = Make("bob")->AddComponent<TransformAnimation>();
    bob->offset = {1, 2, 3};
    bob->Update();
    // The height swings by 0.05 around offset.y, while x stays at its offset.
    EXPECT_NEAR(bob->transform()->localPosition().y, 2 + std::sin(now) * 0.05f, 1e-5f);
    EXPECT_EQ(bob->transform()->localPosition().x, 1.0f);
    // Outside play mode the timer returns zero although the clock has advanced.
    runtime.application().isPlaying = false;
    EXPECT_EQ(Timer::NowTime(), 0.0f);

    GameObject* spin = Make("spin");
    spin->transform()->SetPosition({0, 0, 5});
    auto* rotator = spin->AddComponent<Rotator>();
    rotator->Reset();
    // Eighteen updates make 90 degrees, so each turns by 5, independent of frame time.
    for (int i = 0; i < 18; ++i) rotator->Update();  // 90 degrees about the own up axis
    EXPECT_LT((spin->transform()->forward() - Vector3(1, 0, 0)).magnitude(), 1e-4f);
    // Moves the object away so that disabling has to restore the position as well as the rotation.
    // The place to return to was set before the rotator was attached.
    spin->transform()->SetPosition({9, 9, 9});
    rotator->SetEnabled(false);
    EXPECT_LT((spin->transform()->forward() - Vector3(0, 0, 1)).magnitude(), 1e-4f);
    EXPECT_EQ(spin->transform()->position(), Vector3(0, 0, 5));
}

TEST_F(ComponentScene, ProjectorFindsOverlappingColliders) {
    GameObject* near = Make("near");
    near->transform()->SetPosition({3, 0, 0});
    near->AddComponent<Engine::BoxCollider>();
    GameObject* far = Make("far");
    far->transform()->SetPosition({30, 0, 0});
    far->AddComponent<Engine::BoxCollider>();
    // The default radius must reach the box 3 units away but not the one at 30; a radius of 50
    // takes in both.
    auto* probe = Make("probe")->AddComponent<Projector>();
    probe->Update();
    ASSERT_EQ(probe->inRangeColliders.size(), 1u);
    EXPECT_EQ(probe->inRangeColliders[0]->gameObject(), near);
    probe->radius = 50;
    probe->Update();
    // Exactly 2, so the list is rebuilt on each update; appending would leave the near box in it
    // twice.
    EXPECT_EQ(probe->inRangeColliders.size(), 2u);
}

TEST_F(ComponentScene, WindWritesItsValuesAndKeepsTheMaskItWasNotGiven) {
    GameObject* go = Make("tree");
    auto* renderer = go->AddComponent<Engine::MeshRenderer>();
    Engine::Texture2D authored(2, 2);
    Engine::MaterialPropertyBlock existing;
    // The renderer already carries a mask before the wind component writes. With maskTex unset,
    // Update has to keep this texture while adding its own values to the block.
    existing.SetTexture("_PositionMask", &authored);
    renderer->SetPropertyBlock(existing);
    auto* wind = go->AddComponent<WindAnimation>();
    wind->debugMask = true;
    wind->Update();
    const Engine::MaterialPropertyBlock* b = renderer->propertyBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetFloat(Engine::ShaderProperty::PropertyToID("_Speed")), 2.0f);
    EXPECT_EQ(b->GetFloat(Engine::ShaderProperty::PropertyToID("_OriginWeight")), 1.0f);
    EXPECT_EQ(b->GetFloat(Engine::ShaderProperty::PropertyToID("_DebugMask")), 1.0f);
    EXPECT_EQ(b->GetTexture(Engine::ShaderProperty::PropertyToID("_PositionMask")), &authored);
    Engine::Texture2D mask(2, 2);
    // A mask of its own now replaces the earlier texture. The block is fetched again afterwards
    // instead of reusing b.
    wind->maskTex = &mask;
    wind->Update();
    EXPECT_EQ(renderer->propertyBlock()->GetTexture(Engine::ShaderProperty::PropertyToID("_PositionMask")),
              &mask);
}

TEST(PerlinNoiseTest, SmoothInZeroToOneAndHalfOnTheLattice) {
    // The bounds start reversed, so the first sample sets both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        // Steps that aren't whole numbers move the samples across many cells, with x running from
        // -100 to about 174 so that negative coordinates are covered.
        const float x = i * 0.137f - 100, y = i * 0.071f + 3;
        const float n = Engine::Noise::Perlin(x, y);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        // A shift of 0.001 may change the value by at most 0.01, which would expose jumps at cell
        // borders.
        EXPECT_NEAR(Engine::Noise::Perlin(x + 1e-3f, y), n, 0.01f);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // Values below 0.3 and above 0.7 must both occur, so a function stuck near 0.5 doesn't pass.
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
    // Gradient noise is zero at whole coordinates, which becomes 0.5 once shifted into the range 0
    // to 1. NaN input gives the same middle value instead of spreading.
    EXPECT_FLOAT_EQ(Engine::Noise::Perlin(4, -7), 0.5f);
    EXPECT_FLOAT_EQ(Engine::Noise::Perlin(NAN, 1), 0.5f);
}

}  // namespace
}  // namespace Kestrune::Tests
