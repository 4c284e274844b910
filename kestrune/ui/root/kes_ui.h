#pragma once
// KesUI: the root of the user interface, one component on the main scene's object "KesUI".
// When its object is first activated it waits for the UI settings, then sets up the UI camera,
// the event system, its canvas and canvas scaler, and finds the overlay canvas. Afterwards its
// static operations serve texts by key, sprites by atlas and name, named textures and
// render-to-texture images (through the texture services made by Initialize) and UI sounds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_image.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/resources/loading/core/resource_info.h"
#include "kestrune/ui/root/texture_services.h"
#include "kestrune/ui/sprites/sprite_container.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::UI {

class KesUI : public MonoSingleton<KesUI> {
public:
    // Supplies every text looked up by key; set by the scripts.
    std::function<std::string(int32_t)> TextGetter;

    // TextGetter(key) when a getter is set, else "". A getter's error reaches the caller.
    static std::string GetText(int32_t key);
    // Plays the UI sound of `key` through the configured player; nothing without one.
    static void PlayAudio(const std::string& key);

    // Makes the texture services and starts loading "SpriteContainer". A later call keeps the
    // services (and the textures they hold) and only loads the container again when it has not
    // arrived. Throws std::logic_error when the resource service has no loader.
    static void Initialize();
    // The sprite of the default atlas (UISettings.DefaultAtlasName) or of `atlasName`; none
    // until the sprite container has arrived or when it has no such sprite.
    static Engine::Sprite* GetSprite(const std::string& spriteName);
    static Engine::Sprite* GetSprite(const std::string& atlasName, const std::string& spriteName);
    // Gives the image that sprite; a missing atlas or sprite leaves it unchanged. Throws
    // std::invalid_argument for a none image.
    static void SetSprite(Engine::SpriteImage* image, const std::string& spriteName);
    static void SetSprite(Engine::SpriteImage* image, const std::string& atlasName,
                          const std::string& spriteName);
    // The texture manager's report. Throws std::logic_error before Initialize.
    static std::string DumpTextureInfos(bool withColor);
    // Shows the named texture on the widget; nothing for an empty name. Throws
    // std::invalid_argument for a none widget and std::logic_error before Initialize.
    static void SetTexture(Engine::RawImage* rawImage, const std::string& name, TextureCallback callback);
    // Releases what the widget shows, then shows `target` through a render texture of that size.
    // Throws std::invalid_argument for a none widget or object or a size below 1, and
    // std::logic_error before Initialize.
    static std::shared_ptr<IRenderController> SetRenderTexture(Engine::RawImage* rawImage,
                                                               Engine::GameObject* target, bool background,
                                                               int width, int height,
                                                               const std::string& configName);
    // Hands the widget's texture back to the manager that gave it and clears it; nothing for a
    // none or destroyed widget or one that shows nothing.
    static void ReleaseTexture(Engine::RawImage* rawImage);

    // The makers Initialize uses for the texture services (installed by the texture subsystem).
    static void InstallTextureServices(TextureServiceMakers makers) { makers_ = std::move(makers); }

    // The load notice of "SpriteContainer".
    void OnLoadSprite(const Resource::ResourceRef& resource, const Resource::ResourceArgs& args);
    SpriteContainer* spriteContainer() const { return _spriteContainer.Get(); }
    ITextureManager* textureManager() const { return _textureManager.get(); }
    IRenderTextureManager* renderTextureManager() const { return _renderTextureManager.get(); }
    Engine::GameObject* renderTextureManagerRoot() const { return _renderTextureManagerRoot.Get(); }
    bool IsInitialized() const { return initialized_; }

    Engine::Camera* camera() const { return _camera.Get(); }
    Engine::EventSystem* eventSystem() const { return _eventSystem.Get(); }
    Engine::Canvas* canvas() const { return _canvas.Get(); }
    Engine::CanvasScaler* canvasScaler() const { return _canvasScaler.Get(); }
    Engine::Canvas* canvasOverlay() const { return _canvasOverlay.Get(); }
    // True once every set-up step ran.
    bool IsSetUp() const { return setUp_; }

protected:
    void OnEnable() override;

private:
    friend void RegisterUiRootTypes(Engine::TypeRegistry&);
    Engine::Routine SetUp();
    // The instance with its services made; throws std::logic_error naming `member` before Initialize.
    static KesUI& Initialized(const char* member);
    void SetUpSteps();

    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::EventSystem> _eventSystem;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::CanvasScaler> _canvasScaler;
    Engine::Ref<Engine::Canvas> _canvasOverlay;
    Engine::Ref<SpriteContainer> _spriteContainer;
    std::unique_ptr<ITextureManager> _textureManager;
    Engine::Ref<Engine::GameObject> _renderTextureManagerRoot;
    std::unique_ptr<IRenderTextureManager> _renderTextureManager;
    static inline TextureServiceMakers makers_;
    bool initialized_ = false;
    bool setUpStarted_ = false;
    bool setUp_ = false;
};

}  // namespace Kestrune::UI
