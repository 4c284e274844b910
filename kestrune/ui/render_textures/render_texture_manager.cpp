/*
 * Pairs a raw image with a render texture and a rig that draws an object into it. SetTexture
 * resolves the configuration name, takes a texture, picks or builds a rig and starts it.
 * ReturnTexture finds the rig by its target texture, stops it and puts the texture back in the
 * pool. _made owns the textures, while _renderTextures holds plain pointers to the idle ones among
 * them.
 */
#include "kestrune/ui/render_textures/render_texture_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "kestrune/ui/root/scene_search.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace Kestrune::UI {

RenderTextureManager::RenderTextureManager(Engine::Transform& root) : _transform(&root) {
    UISettings* settings = UISettings::Loaded();
    root.SetLocalPosition(settings ? settings->RenderTextureLocation() : Engine::Vector3(1000, 1000, 1000));
    if (Engine::GameObject* background = FindActiveObject("Background_RenderTexture")) {
        _background = background;
        background->transform()->SetParent(&root, false);
        background->transform()->SetLocalPosition(Engine::Vector3());
        background->transform()->SetLocalScale(Engine::Vector3::one);
        background->SetActive(false);
    }
}

RenderTextureManager::~RenderTextureManager() = default;

std::string RenderTextureManager::ResolveConfigName(const std::string& configName) {
    // The rig falls back the same way; without any configuration its name is "".
    UISettings* settings = UISettings::Loaded();
    if (!settings) return "";
    if (!configName.empty() && settings->HasRenderTextureConfig(configName)) return configName;
    RenderTextureConfig* fallback = settings->DefaultRenderTextureConfig();
    return fallback ? fallback->ConfigName : "";
}

// Sizes must match exactly: an idle 512 x 512 texture does not serve a request for 512 x 256,
// which makes a new one.
Engine::RenderTexture* RenderTextureManager::GetRenderTexture(int width, int height) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("RenderTextureManager.GetRenderTexture: the size " +
                                    std::to_string(width) + " x " + std::to_string(height) +
                                    " is not at least 1 x 1");
    auto it = std::find_if(_renderTextures.begin(), _renderTextures.end(), [&](Engine::RenderTexture* t) {
        return t->width() == width && t->height() == height;
    });
    if (it != _renderTextures.end()) {
        Engine::RenderTexture* texture = *it;
        // A texture in use must not stay in the idle list, or a second image of the same size
        // could be given it too.
        _renderTextures.erase(it);
        return texture;
    }
    // Holding the textures by unique_ptr keeps the pointers handed out valid when the vector
    // grows.
    _made.push_back(
        std::make_unique<Engine::RenderTexture>(width, height, Engine::RenderTextureFormat::ARGBHalf, 0));
    return _made.back().get();
}

std::shared_ptr<IRenderController> RenderTextureManager::SetTexture(Engine::RawImage& rawImage,
                                                                    Engine::GameObject& target,
                                                                    bool background, int width, int height,
                                                                    const std::string& configName) {
    const std::string name = ResolveConfigName(configName);
    // A size below 1 x 1 throws here, before the image or a rig has been changed.
    Engine::RenderTexture* texture = GetRenderTexture(width, height);
    rawImage.texture = texture;

    std::shared_ptr<RenderController> rig;
    for (const auto& candidate : _continuousRenderControllers)
        if (candidate->IsIdle() && candidate->ConfigName() == name) {
            rig = candidate;
            break;
        }
    if (!rig) {
        UISettings* settings = UISettings::Loaded();
        // Rigs stay in the list once made, so its size numbers the next free place: with a spacing
        // of 1000 the third rig gets an offset of 2000.
        const float spacing = settings ? settings->RenderControllerSpacing() : 1000.0f;
        rig = std::make_shared<RenderController>(
            _transform.Get(), spacing * static_cast<float>(_continuousRenderControllers.size()), name);
        _continuousRenderControllers.push_back(rig);
    }

    // The rigs share one background. It moves under this rig's root when wanted, and otherwise
    // goes back under the manager's root, inactive.
    if (Engine::GameObject* bg = _background.Get(); bg && !bg->IsDestroyRequested()) {
        bg->SetActive(background);
        Engine::Transform* parent = background ? rig->ObjectsRoot() : _transform.Get();
        bg->transform()->SetParent(parent, false);
        bg->transform()->SetLocalPosition(Engine::Vector3());
        if (background) bg->transform()->SetLocalRotation(Engine::Quaternion::identity);
        bg->transform()->SetLocalScale(Engine::Vector3::one);
    }
    // A reused rig may still have the projection and transforms its last user set, so both return
    // to the defaults before rendering starts.
    rig->SetDefaultProjection();
    rig->SetDefaultTransform(true, true, true);
    rig->StartRender(texture, target);
    return rig;
}

// True for textures in use and idle ones alike, since _made keeps them all.
bool RenderTextureManager::IsRenderTexture(const Engine::Texture* texture) const {
    return texture &&
           std::any_of(_made.begin(), _made.end(), [&](const auto& t) { return t.get() == texture; });
}

void RenderTextureManager::ReturnTexture(Engine::RawImage& rawImage) {
    if (rawImage.IsDestroyRequested()) return;
    auto* texture = dynamic_cast<Engine::RenderTexture*>(rawImage.texture.Get());
    // A texture of another kind stays on the image. A second call for the same image also ends
    // here, as the first one cleared its texture.
    if (!texture) return;
    for (const auto& rig : _continuousRenderControllers)
        if (rig->Texture() == texture) {
            // Stops the rig before the texture is pooled, so that no rig found here still draws
            // into it when it is handed out again.
            rig->StopRender();
            break;
        }
    // Only textures made here go back to the pool; a foreign one is just let go.
    if (IsRenderTexture(texture) &&
        std::find(_renderTextures.begin(), _renderTextures.end(), texture) == _renderTextures.end())
        _renderTextures.push_back(texture);
    rawImage.texture = nullptr;
}

}  // namespace Kestrune::UI
