#pragma once
// Shows 3D objects in raw images: hands out render textures from a pool keyed by exact size and
// reuses idle rigs of the same configuration. Rigs and pooled textures live as long as the
// manager. A texture it did not make is never pooled. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/render_texture.h"
#include "kestrune/ui/render_textures/render_controller.h"
#include "kestrune/ui/root/texture_services.h"

namespace Kestrune::UI {

class RenderTextureManager : public IRenderTextureManager {
public:
    // Places `root` at the settings' render-texture location and takes the scene object
    // "Background_RenderTexture" (when there is one) under it, inactive.
    explicit RenderTextureManager(Engine::Transform& root);
    ~RenderTextureManager() override;

    // Throws std::invalid_argument for a size below 1 x 1.
    std::shared_ptr<IRenderController> SetTexture(Engine::RawImage& rawImage, Engine::GameObject& target,
                                                  bool background, int width, int height,
                                                  const std::string& configName) override;
    void ReturnTexture(Engine::RawImage& rawImage) override;
    bool IsRenderTexture(const Engine::Texture* texture) const override;

    // A pooled texture of exactly that size, else a new one (no depth, half-float RGBA).
    Engine::RenderTexture* GetRenderTexture(int width, int height);

    const std::vector<std::shared_ptr<RenderController>>& Rigs() const {
        return _continuousRenderControllers;
    }
    size_t PooledCount() const { return _renderTextures.size(); }

private:
    // The name the rig would resolve `configName` to, so unknown names share the default rigs.
    static std::string ResolveConfigName(const std::string& configName);

    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::GameObject> _background;
    std::vector<std::shared_ptr<RenderController>> _continuousRenderControllers;
    std::vector<Engine::RenderTexture*> _renderTextures;  // idle, in order of return
    std::vector<std::unique_ptr<Engine::RenderTexture>> _made;
};

}  // namespace Kestrune::UI
