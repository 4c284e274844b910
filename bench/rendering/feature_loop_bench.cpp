// The per-camera feature loop: one pipeline frame of a "BloomRenderer" carrying every framework
// feature (blits, temporaries, globals, draws, compute dispatches) for a game camera and a
// scene-view camera, beside the same frame with an empty renderer. The screen is small so the
// loop, not the pixels, is measured; "allocs/frame" shows that a warm frame allocates nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/network/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/compute_shader.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_pipeline_asset.h"
#include "kestrune/rendering/bloom/kawase_blur.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"
#include "kestrune/rendering/features/astral_possession.h"
#include "kestrune/rendering/features/channel_mixer_feature.h"
#include "kestrune/rendering/features/custom_pass.h"
#include "kestrune/rendering/features/depth_features.h"
#include "kestrune/rendering/features/global_values.h"
#include "kestrune/rendering/features/mobile_sspr.h"
#include "kestrune/rendering/features/screen_textures.h"
#include "kestrune/rendering/features/uber_post_feature.h"
#include "kestrune/rendering/shaders/shader_programs.h"

namespace {

using namespace Kestrune;

// Members are destroyed in reverse order of declaration, so the pipeline goes first and the
// runtime last, after every object that was created under it. The data, asset, features, materials
// and scene target refer to one another by plain address, so a Setup has to stay where it was
// built for as long as frames are rendered.
struct Setup {
    Engine::Runtime runtime;
    Engine::ScriptableRendererData data;
    Engine::RenderPipelineAsset asset;
    std::vector<std::unique_ptr<Engine::ScriptableRendererFeature>> features;
    std::vector<std::unique_ptr<Engine::Material>> materials;
    Engine::ComputeShader compute{{"MobilePathSinglePassColorRTDirectResolve", "FillHoles"}};
    Engine::RenderTexture sceneTarget{64, 36};
    Engine::RenderPipeline pipeline;

    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions o;
        o.screenWidth = 64;
        o.screenHeight = 36;
        return o;
    }
    // The vector owns each material through its own heap block, so the returned pointer stays
    // valid when later calls make the vector grow.
    Engine::Material* Mat(const char* shader, int passes = 1) {
        return materials.emplace_back(std::make_unique<Engine::Material>(shader, passes)).get();
    }
    // Builds a feature, names it and appends its address to the renderer data, so the order of the
    // Add calls is the order of the list. The address is taken before the move into `features`,
    // which owns the object; moving the unique_ptr does not move the feature. Returning T* rather
    // than the base type lets the caller fill in the settings in the same statement.
    template <class T>
    T* Add(const char* name) {
        auto f = std::make_unique<T>();
        f->SetName(name);
        T* raw = f.get();
        data.rendererFeatures.emplace_back(raw);
        features.push_back(std::move(f));
        return raw;
    }

    // Everything up to the early return is common to both benchmarks: scene, pipeline asset, two
    // cameras and eight renderers. The difference between their timings therefore comes from the
    // features alone.
    explicit Setup(bool withFeatures) : runtime(Options()) {
        Rendering::RegisterShaderPrograms();
        Engine::Scene& scene = runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single, true);
        data.SetName("BloomRenderer");
        asset.rendererDataList.emplace_back(&data);
        Engine::GraphicsSettings::SetDefaultRenderPipeline(&asset);
        Engine::GameObject::Create("Main Camera", &scene)->AddComponent<Engine::Camera>();
        auto* sceneView = Engine::GameObject::Create("Scene Camera", &scene)->AddComponent<Engine::Camera>();
        sceneView->cameraType = Engine::CameraType::SceneView;
        // The scene-view camera draws into its own 64 x 36 texture, the same size as the screen,
        // so both cameras cover equally many pixels.
        sceneView->targetTexture = &sceneTarget;
        for (int i = 0; i < 8; ++i) {
            auto* r = Engine::GameObject::Create("Renderer", &scene)->AddComponent<Engine::MeshRenderer>();
            Engine::Material* m = Mat("Test/Lit");
            // Even indices get queue 3000 and odd ones 2000, four renderers each, so the two
            // queues alternate in creation order. Each renderer also has a material of its own.
            m->renderQueue = i % 2 ? 2000 : 3000;
            r->sharedMaterial = m;
        }
        if (!withFeatures) return;
        // A mask of -1 has every bit set, so no layer is filtered out.
        Add<DepthOnlyFeature>("Depth")->settings.filterSettings.LayerMask = -1;
        Add<CameraDepthNormalsTexture>("DepthNormals")->settings.layerMask = -1;
        auto* shading = Add<CustomShadingTexture>("InsightShading");
        shading->settings.layerMask = -1;
        auto* custom = Add<CustomPass>("Custom");
        custom->settings.dstType = PassRenderSettings::Target::Texture;
        custom->settings.filterSettings.LayerMask = -1;
        custom->settings.filterSettings.PassNames = {"UniversalForward"};
        auto* silhouettes = Add<CustomScreenTexture>("Silhouettes");
        silhouettes->settings.targetName = "_Silhouettes";
        silhouettes->settings.renderPassEvent = 450;
        silhouettes->settings.material = Mat("Test/Unknown");
        // The second argument gives this material three passes; the others made here keep the
        // default of one.
        Add<MobileBloom>("MobileBloom")->settings.blitMaterial = Mat(Rendering::kMobileBloomShader, 3);
        auto* astral = Add<AstralPossession>("AstralPossession");
        astral->settings.blurMaterial = Mat(Rendering::kKawaseBlurShader);
        astral->settings.blitMaterial = Mat("Test/Unknown");
        Add<GlobalFogs>("GlobalFogs");
        auto* props = Add<GlobalProperties>("GlobalProperties");
        props->settings.properties.push_back(
            {"_InsightColor", ShaderPropertyType::Color, 0, {}, {1, 0, 0, 1}});
        // The mapped texture is the one the scene-view camera renders into, not a separate
        // resource.
        Add<GlobalTextures>("SetGlobalTextures")->settings.maps.push_back({"_Map", &sceneTarget});
        Add<MobileSSPRRendererFeature>("SSPR")->Settings.SSPR_computeShader = &compute;
        Add<ChannelMixerFeature>("ChannelMixer")->settings.material = Mat(Rendering::kChannelMixerShader);
        Add<UberPostFeature>("Uber")->settings.material = Mat("Test/Unknown");
        Add<KawaseBlur>("KawaseBlur")->settings.blurMaterial = Mat(Rendering::kKawaseBlurShader);
    }
    // The body runs before any member is destroyed, so the global settings are reset while the
    // asset registered in the constructor is still alive.
    ~Setup() { Engine::GraphicsSettings::Reset(); }
};

// The library may call this several times with growing iteration counts; each call builds a fresh
// Setup and warms it again.
void RunFrames(benchmark::State& state, bool withFeatures) {
    Setup s(withFeatures);
    for (int i = 0; i < 5; ++i) s.pipeline.Render();  // warm: textures, pools, buffers, log sized
    // Both totals are read after the warm-up, so whatever the setup and the first five frames
    // allocate is left out of the per-frame figures.
    const long before = g_allocations.load();
    const uint64_t textures = Engine::RenderTexture::allocationCount();
    for (auto _ : state) s.pipeline.Render();
    // The division is done in double so that rare allocations still show: 3 over 1000 frames gives
    // 0.003, where integers would give 0.
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.counters["textures/frame"] =
        benchmark::Counter(static_cast<double>(Engine::RenderTexture::allocationCount() - textures) /
                           static_cast<double>(state.iterations()));
    // This is the size of the log after the last frame, not an average over the iterations.
    state.counters["logged"] = static_cast<double>(s.pipeline.log().entries().size());
}

void BM_FeatureLoop(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_FeatureLoop)->Unit(benchmark::kMicrosecond);

// Baseline: the same cameras and renderers with an empty renderer.
void BM_EmptyRendererLoop(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_EmptyRendererLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
