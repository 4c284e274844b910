#pragma once
// A renderer feature: one named, switchable entry of a renderer data's feature list. Concrete
// features derive from it and add their settings and passes.
#include "engine/content/settings_asset.h"

namespace Engine {

class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);

class ScriptableRendererFeature : public SettingsAsset {
public:
    // Only active features are asked for passes.
    bool isActive() const { return isActive_; }
    void SetActive(bool active) { isActive_ = active; }

    // Builds (or rebuilds) the feature's pass from its settings.
    virtual void Create() {}

private:
    friend void RegisterRenderTypes(TypeRegistry&);
    bool isActive_ = true;
};

}  // namespace Engine
