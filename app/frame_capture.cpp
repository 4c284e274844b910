/*
 * Keeps a render pipeline installed on the runtime for as long as the object lives, and can save
 * the screen as PNG. When a path is given and no pipeline is current, the constructor builds a
 * fallback chain, material to feature to renderer to asset, and makes it the default; the
 * destructor withdraws it.
 */
#include "app/frame_capture.h"

#include <fmt/format.h>

#include <exception>

#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_settings.h"
#include "kestrune/rendering/bloom/mobile_bloom.h"
#include "kestrune/rendering/shaders/shader_programs.h"

namespace Kestrune::App {

FrameCapture::FrameCapture(Engine::Runtime& runtime, std::string pngPath) : pngPath_(std::move(pngPath)) {
    pipeline_.Install(runtime);
    // On this return asset_ stays null, which tells the destructor that there is no default to
    // withdraw.
    if (pngPath_.empty() || Engine::GraphicsSettings::currentRenderPipeline()) return;
    bloomMaterial_ = std::make_unique<Engine::Material>(Rendering::kMobileBloomShader, 3);
    bloomMaterial_->SetName("MobileBloom");
    auto bloom = std::make_unique<MobileBloom>();
    bloom->SetName("MobileBloom");
    // The chain is linked by raw pointers while the members own the objects. Their declaration
    // order matters: destruction runs asset, renderer, features, material, so each user goes
    // before what it points to.
    bloom->settings.blitMaterial = bloomMaterial_.get();
    bloom->settings.BloomThreshold = 0.2f;
    renderer_ = std::make_unique<Engine::ScriptableRendererData>();
    renderer_->SetName("BloomRenderer");
    renderer_->rendererFeatures.emplace_back(bloom.get());
    features_.push_back(std::move(bloom));
    asset_ = std::make_unique<Engine::RenderPipelineAsset>();
    asset_->rendererDataList.emplace_back(renderer_.get());
    Engine::GraphicsSettings::SetDefaultRenderPipeline(asset_.get());
}

FrameCapture::~FrameCapture() {
    pipeline_.Uninstall();
    // A default that was set by someone else in the meantime is left alone.
    if (asset_ && Engine::GraphicsSettings::defaultRenderPipeline() == asset_.get())
        Engine::GraphicsSettings::SetDefaultRenderPipeline(nullptr);
}

void FrameCapture::WriteFinalFrame() {
    if (pngPath_.empty()) return;
    // The scene as the main camera shows it: rendered once more on its own, since later cameras
    // (the UI camera clears to transparent black) draw over the same screen.
    if (Engine::Camera* main = Engine::Camera::main()) pipeline_.RenderCamera(*main);
    // Still null if nothing was drawn, for example after zero frames without a main camera.
    Engine::RenderTexture* screen = pipeline_.screenTexture();
    if (!screen) {
        Engine::Debug::LogError(
            fmt::format("[Render] no frame was rendered; \"{}\" is not written", pngPath_));
        return;
    }
    try {
        screen->WritePng(pngPath_, true);
        Engine::Debug::Log(fmt::format("[Render] final frame ({} x {}) written to {}", screen->width(),
                                       screen->height(), pngPath_));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(fmt::format("[Render] {}", e.what()));
    }
}

}  // namespace Kestrune::App
