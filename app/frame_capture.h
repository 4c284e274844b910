#pragma once
// The client's render module: renders the cameras every frame and, when asked, writes the last
// frame's screen image as PNG at exit. Without a render pipeline of the content it renders with
// a built-in "BloomRenderer" carrying the mobile bloom.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_pipeline_asset.h"

namespace Engine {
class Runtime;
}

namespace Kestrune::App {

class FrameCapture {
public:
    FrameCapture(Engine::Runtime& runtime, std::string pngPath);
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // Renders the main camera once more and writes the screen image (opaque) to the PNG path,
    // when one was given, and logs where; a failure is logged as an error.
    void WriteFinalFrame();

private:
    std::string pngPath_;
    std::unique_ptr<Engine::Material> bloomMaterial_;
    std::vector<std::unique_ptr<Engine::ScriptableRendererFeature>> features_;
    std::unique_ptr<Engine::ScriptableRendererData> renderer_;
    std::unique_ptr<Engine::RenderPipelineAsset> asset_;
    Engine::RenderPipeline pipeline_;
};

}  // namespace Kestrune::App
