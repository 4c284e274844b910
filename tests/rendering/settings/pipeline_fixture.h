/*
 * Builds a small render pipeline from the bottom up: features go into renderer data, and renderer
 * data goes into the one pipeline asset. The returned pointers and reference stay owned by the
 * fixture, which must outlive their use. Null entries in the lists are passed on unchanged, so
 * tests can check how gaps are handled.
 */
#pragma once
// Renderer features, renderer data and a pipeline asset owned by a test.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_pipeline_asset.h"

namespace Kestrune::Tests {

class PipelineFixture {
public:
    Engine::ScriptableRendererFeature* Feature(const std::string& name, bool active = true) {
        // Held by unique_ptr so that pointers returned earlier stay valid when the vector grows.
        auto& f = features_.emplace_back(std::make_unique<Engine::ScriptableRendererFeature>());
        f->SetName(name);
        f->SetActive(active);
        return f.get();
    }
    Engine::ScriptableRendererData* Data(const std::string& name, std::vector<Engine::ScriptableRendererFeature*> list) {
        auto& d = data_.emplace_back(std::make_unique<Engine::ScriptableRendererData>());
        d->SetName(name);
        for (auto* f : list) d->rendererFeatures.emplace_back(f);
        return d.get();
    }
    Engine::RenderPipelineAsset& Pipeline(std::vector<Engine::ScriptableRendererData*> list) {
        for (auto* d : list) pipeline.rendererDataList.emplace_back(d);
        return pipeline;
    }
    Engine::RenderPipelineAsset pipeline;

private:
    std::vector<std::unique_ptr<Engine::ScriptableRendererFeature>> features_;
    std::vector<std::unique_ptr<Engine::ScriptableRendererData>> data_;
};

}  // namespace Kestrune::Tests
