#pragma once
// A renderer feature: one named, switchable entry of a renderer data's feature list. Concrete
// features derive from it, keep their settings and build their pass in Create; every frame, for
// every camera whose renderer carries the active feature, AddRenderPasses enqueues the pass.
#include "engine/content/settings_asset.h"

namespace Engine {

class ScriptableRenderer;
struct RenderingData;
class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);

class ScriptableRendererFeature : public SettingsAsset {
public:
    // Only active features are asked for passes.
    bool isActive() const { return isActive_; }
    void SetActive(bool active) { isActive_ = active; }

    // Builds (or rebuilds) the feature's pass from its settings.
    virtual void Create() {}
    // Per camera and frame: store what the pass needs and enqueue it on the renderer.
    virtual void AddRenderPasses(ScriptableRenderer& /*renderer*/, RenderingData& /*renderingData*/) {}
    // Releases owned textures; runs when the feature is destroyed or its pipeline ends.
    virtual void Dispose() {}

    // Create once before the feature's first frame (the pipeline calls it).
    void EnsureCreated() {
        if (created_) return;
        created_ = true;
        Create();
    }
    // Runs Create again now (an edit of the settings).
    void Rebuild() {
        created_ = true;
        Create();
    }
    bool isCreated() const { return created_; }

private:
    friend void RegisterRenderTypes(TypeRegistry&);
    bool isActive_ = true;
    bool created_ = false;
};

}  // namespace Engine
