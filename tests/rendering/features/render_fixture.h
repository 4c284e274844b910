#pragma once
// A headless runtime with a loaded scene, a screen of a chosen size, a render pipeline over a
// pipeline asset whose renderer "BloomRenderer" carries the features a test adds, and helpers to
// make cameras, materials and features. The fixture owns everything it makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/renderer_data.h"
#include "engine/render/shader.h"
#include "kestrune/rendering/shaders/shader_programs.h"

namespace Kestrune::Tests {

class RenderFixture : public ::testing::Test {
protected:
    explicit RenderFixture(int width = 1280, int height = 720) : runtime(Options(width, height)) {
        Rendering::RegisterShaderPrograms();
        Engine::Shader::ResetGlobals();
        scene = &runtime.scenes().CreateScene("Main", 1);
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single, true);
        data.SetName("BloomRenderer");
        asset.rendererDataList.emplace_back(&data);
        Engine::GraphicsSettings::SetDefaultRenderPipeline(&asset);
        pipeline.Install(runtime);
    }
    ~RenderFixture() override { Engine::GraphicsSettings::Reset(); }

    static Engine::RuntimeOptions Options(int width, int height) {
        Engine::RuntimeOptions o;
        o.screenWidth = width;
        o.screenHeight = height;
        return o;
    }

    Engine::Camera* MakeCamera(const std::string& name, Engine::CameraType type = Engine::CameraType::Game,
                               float depth = 0) {
        Engine::GameObject* go = Engine::GameObject::Create(name, scene);
        if (name == "Main Camera") go->SetTag("MainCamera");
        auto* camera = go->AddComponent<Engine::Camera>();
        camera->cameraType = type;
        camera->depth = depth;
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = Engine::Color(0, 0, 0, 1);
        return camera;
    }

    Engine::Material* MakeMaterial(const std::string& name, const std::string& shader = "Test/Unknown",
                                   int passes = 1) {
        auto& m = materials_.emplace_back(std::make_unique<Engine::Material>(shader, passes));
        m->SetName(name);
        return m.get();
    }

    // A feature of type T named `name`, appended to "BloomRenderer".
    template <class T>
    T* AddFeature(const std::string& name) {
        auto feature = std::make_unique<T>();
        feature->SetName(name);
        T* raw = feature.get();
        data.rendererFeatures.emplace_back(raw);
        features_.push_back(std::move(feature));
        return raw;
    }

    // One frame: Update of the scene's behaviours, then the pipeline.
    void Frame() { runtime.Step(); }

    std::vector<std::string> Log(std::string_view command = {}) { return pipeline.log().Lines(command); }

    std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const auto& e : logCapture.Entries())
            if (e.type == Engine::LogType::Warning) out.push_back(e.message);
        return out;
    }

    Engine::LogCapture logCapture;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    Engine::ScriptableRendererData data;
    Engine::RenderPipelineAsset asset;

private:
    std::vector<std::unique_ptr<Engine::Material>> materials_;
    std::vector<std::unique_ptr<Engine::ScriptableRendererFeature>> features_;

protected:
    Engine::RenderPipeline pipeline;  // last: torn down first
};

}  // namespace Kestrune::Tests
