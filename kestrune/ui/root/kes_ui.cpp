/*
 * Runs the UI root's start-up and forwards static UI calls to the services behind it. Two
 * independent paths fill the one instance: OnEnable starts the SetUp coroutine, which waits for
 * the settings and then finds or makes the camera, event system and canvases, while Initialize
 * makes the texture services and requests the sprite container, which arrives later through
 * OnLoadSprite. Sprite lookups yield nothing until that arrival, whereas texture calls that reach
 * a manager need Initialize first.
 */
#include "kestrune/ui/root/kes_ui.h"

#include <stdexcept>

#include "engine/content/asset_catalog.h"
#include "engine/core/application.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "kestrune/resources/facade/kes_resource.h"
#include "kestrune/ui/root/scene_search.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace Kestrune::UI {

std::string KesUI::GetText(int32_t key) {
    KesUI* ui = Instance();
    return ui->TextGetter ? ui->TextGetter(key) : std::string();
}

void KesUI::PlayAudio(const std::string& key) {
    UISettings* settings = UISettings::Loaded();
    // Settings that are not loaded and settings without a player both end as null here, so the
    // sound is silently skipped.
    if (IAudioPlayer* player = settings ? settings->AudioPlayer() : nullptr) player->PlayAudio(key);
}

void KesUI::Initialize() {
    KesUI* ui = Instance();
    // The makers are read only inside this block, so InstallTextureServices has to run before the
    // first call; a maker that is not set leaves its manager null.
    if (!ui->initialized_) {
        if (makers_.textureManager) ui->_textureManager = makers_.textureManager();
        Engine::GameObject* root = Engine::GameObject::Create("RenderTextureManager");
        if (Engine::Application::isPlaying()) Engine::DontDestroyOnLoad(root);
        ui->_renderTextureManagerRoot = root;
        if (makers_.renderTextureManager)
            ui->_renderTextureManager = makers_.renderTextureManager(*root->transform());
        ui->initialized_ = true;
    }
    // This test stands outside the block above so that a repeated call can request the container
    // again without remaking the services.
    if (ui->_spriteContainer) return;
    // The load may finish after this object is gone, so the callback holds a Ref and checks it
    // rather than keeping the raw pointer.
    Engine::Ref<KesUI> self(ui);
    Resource::KesResource::Load(
        "SpriteContainer", Resource::ResourceUser(static_cast<const void*>(ui)),
        [self](const Resource::ResourceRef& resource, const Resource::ResourceArgs& args) {
            if (KesUI* live = self.Get()) live->OnLoadSprite(resource, args);
        });
}

void KesUI::OnLoadSprite(const Resource::ResourceRef& resource, const Resource::ResourceArgs&) {
    if (!resource.info) return;
    auto* container = dynamic_cast<SpriteContainer*>(resource.info->Resource.Get());
    // The cast gives null for an empty resource as well as for a wrong type, and only the wrong
    // type is logged. Either way _spriteContainer stays unset, so the next Initialize asks again.
    if (!container) {
        if (resource.info->Resource)
            Engine::Debug::LogError("KesUI: the asset \"SpriteContainer\" is not a sprite container");
        return;
    }
    _spriteContainer = container;
    container->Initialize();
}

Engine::Sprite* KesUI::GetSprite(const std::string& spriteName) {
    UISettings* settings = UISettings::Loaded();
    return settings ? GetSprite(settings->DefaultAtlasName(), spriteName) : nullptr;
}

Engine::Sprite* KesUI::GetSprite(const std::string& atlasName, const std::string& spriteName) {
    const SpriteContainer* container = Instance()->_spriteContainer.Get();
    return container ? container->GetSprite(atlasName, spriteName) : nullptr;
}

void KesUI::SetSprite(Engine::SpriteImage* image, const std::string& spriteName) {
    // Checked before the settings, so a null image throws even while the settings are not loaded.
    if (!image) throw std::invalid_argument("KesUI.SetSprite: the image is none");
    UISettings* settings = UISettings::Loaded();
    if (settings) SetSprite(image, settings->DefaultAtlasName(), spriteName);
}

void KesUI::SetSprite(Engine::SpriteImage* image, const std::string& atlasName,
                      const std::string& spriteName) {
    if (!image) throw std::invalid_argument("KesUI.SetSprite: the image is none");
    if (const SpriteContainer* container = Instance()->_spriteContainer.Get())
        container->SetSprite(*image, atlasName, spriteName);
}

// Guards only the initialized_ flag. A manager can still be null afterwards when its maker was not
// installed, which is why callers test the manager separately.
KesUI& KesUI::Initialized(const char* member) {
    KesUI* ui = Instance();
    if (!ui->initialized_)
        throw std::logic_error(std::string("KesUI.") + member + ": KesUI.Initialize has not run");
    return *ui;
}

std::string KesUI::DumpTextureInfos(bool withColor) {
    KesUI& ui = Initialized("DumpTextureInfos");
    if (!ui._textureManager)
        throw std::logic_error("KesUI.DumpTextureInfos: no texture manager is installed");
    return ui._textureManager->DumpTextureInfos(withColor);
}

void KesUI::SetTexture(Engine::RawImage* rawImage, const std::string& name, TextureCallback callback) {
    if (!rawImage || rawImage->IsDestroyRequested())
        throw std::invalid_argument("KesUI.SetTexture: the raw image is none");
    // Returns before the Initialize check: an empty name never throws for a valid widget, keeps
    // the current texture and does not run the callback.
    if (name.empty()) return;
    KesUI& ui = Initialized("SetTexture");
    if (!ui._textureManager) throw std::logic_error("KesUI.SetTexture: no texture manager is installed");
    ui._textureManager->SetTexture(*rawImage, name, std::move(callback));
}

std::shared_ptr<IRenderController> KesUI::SetRenderTexture(Engine::RawImage* rawImage,
                                                           Engine::GameObject* target, bool background,
                                                           int width, int height,
                                                           const std::string& configName) {
    if (!rawImage || rawImage->IsDestroyRequested())
        throw std::invalid_argument("KesUI.SetRenderTexture: the raw image is none");
    if (!target || target->IsDestroyRequested())
        throw std::invalid_argument("KesUI.SetRenderTexture: the object to show is none");
    // A size of 0 x 256 throws here, before the widget's present texture is touched.
    if (width < 1 || height < 1)
        throw std::invalid_argument("KesUI.SetRenderTexture: the size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " is not at least 1 x 1");
    KesUI& ui = Initialized("SetRenderTexture");
    if (!ui._renderTextureManager)
        throw std::logic_error("KesUI.SetRenderTexture: no render-texture manager is installed");
    // Comes after every check, so a rejected call leaves the widget as it was, and before the new
    // texture is set, because ReleaseTexture picks the manager from the texture still shown.
    ReleaseTexture(rawImage);
    return ui._renderTextureManager->SetTexture(*rawImage, *target, background, width, height, configName);
}

void KesUI::ReleaseTexture(Engine::RawImage* rawImage) {
    if (!rawImage || rawImage->IsDestroyRequested() || !rawImage->texture) return;
    KesUI& ui = Initialized("ReleaseTexture");
    const Engine::Texture* shown = rawImage->texture.Get();
    // The render-texture manager is asked first; whatever it does not claim goes to the
    // named-texture manager.
    if (ui._renderTextureManager && ui._renderTextureManager->IsRenderTexture(shown))
        ui._renderTextureManager->ReturnTexture(*rawImage);
    else if (ui._textureManager)
        ui._textureManager->ReturnTexture(*rawImage);
    // Cleared only after the hand-back, since the managers receive just the widget and find the
    // texture through it.
    rawImage->texture = nullptr;
}

void KesUI::OnEnable() {
    // The flag is never reset, so enabling the object again does not start a second set-up, even
    // after a failed one.
    if (setUpStarted_) return;
    setUpStarted_ = true;
    StartCoroutine(SetUp());
}

Engine::Routine KesUI::SetUp() {
    if (!UISettings::Loaded()) {
        // Without a current catalog the wait is skipped, and SetUpSteps throws if the settings are
        // still absent.
        if (Engine::AssetCatalog* catalog = Engine::AssetCatalog::TryCurrent()) {
            Engine::Completion<void> loading = UISettings::InitAsync(*catalog);
            try {
                // Suspends until the settings have loaded. A failed load is rethrown here, logged
                // below, and ends the set-up with setUp_ still false.
                co_yield loading;
            } catch (...) {
                Engine::Debug::LogException(std::current_exception());
                co_return;
            }
        }
    }
    try {
        SetUpSteps();
        setUp_ = true;
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

void KesUI::SetUpSteps() {
    UISettings* settings = UISettings::Instance();
    if (!settings) throw std::runtime_error("KesUI set-up: the UI settings are not loaded");
    const bool playing = Engine::Application::isPlaying();
    if (playing) Engine::DontDestroyOnLoad(gameObject());
    gameObject()->SetLayer(settings->Layer());

    // An assigned camera wins, then the one on an active object named "UI Camera", then a new one.
    // A found object without a Camera component also leads to a new one.
    if (!_camera)
        if (Engine::GameObject* found = FindActiveObject("UI Camera"))
            _camera = found->GetComponent<Engine::Camera>();
    if (!_camera) {
        Engine::GameObject* go = Engine::GameObject::Create("UI Camera");
        auto* cam = go->AddComponent<Engine::Camera>();
        cam->clearFlags = Engine::CameraClearFlags::SolidColor;
        // Zero alpha makes the clear colour transparent. These values apply only to a camera made
        // here; a found one keeps its own.
        cam->backgroundColor = Engine::Color(0, 0, 0, 0);
        cam->cullingMask = Engine::LayerMask::GetMask({"UI"});
        if (playing) Engine::DontDestroyOnLoad(go);
        _camera = cam;
    }

    // Searched by type rather than by name, so an event system under another name is reused
    // instead of doubled.
    if (!_eventSystem)
        _eventSystem = Engine::Runtime::Current().scenes().FindFirstObjectByType<Engine::EventSystem>();
    if (!_eventSystem) {
        Engine::GameObject* go = Engine::GameObject::Create("UI EventSystem");
        _eventSystem = go->AddComponent<Engine::EventSystem>();
        go->AddComponent<Engine::StandaloneInputModule>();
        if (playing) Engine::DontDestroyOnLoad(go);
    }

    _canvas = gameObject()->GetComponent<Engine::Canvas>();
    if (!_canvas)
        throw std::runtime_error("KesUI set-up: the object \"" + gameObject()->name() + "\" has no canvas");
    // This mode draws through worldCamera, so the camera has to be resolved before this point.
    _canvas->renderMode = Engine::RenderMode::ScreenSpaceCamera;
    _canvas->worldCamera = _camera;
    _canvas->sortingLayerID = settings->SortingLayerID();

    _canvasScaler = gameObject()->GetComponent<Engine::CanvasScaler>();
    if (!_canvasScaler)
        throw std::runtime_error("KesUI set-up: the object \"" + gameObject()->name() +
                                 "\" has no canvas scaler");
    _canvasScaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;

    if (!_canvasOverlay)
        if (Engine::GameObject* found = FindActiveObject("KesUI_Overlay"))
            _canvasOverlay = found->GetComponent<Engine::Canvas>();
    // Unlike the camera, the overlay is not created when missing. The throw leaves the earlier
    // steps in place but IsSetUp false.
    if (!_canvasOverlay) throw std::runtime_error("KesUI set-up: no overlay canvas \"KesUI_Overlay\"");
    if (playing) Engine::DontDestroyOnLoad(_canvasOverlay->gameObject());
}

}  // namespace Kestrune::UI
