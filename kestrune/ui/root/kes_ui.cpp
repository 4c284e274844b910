#include "kestrune/ui/root/kes_ui.h"

#include <stdexcept>

#include "engine/content/asset_catalog.h"
#include "engine/core/application.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"
#include "kestrune/ui/root/scene_search.h"
#include "kestrune/ui/settings/ui_settings.h"

namespace Kestrune::UI {

std::string KesUI::GetText(int32_t key) {
    KesUI* ui = Instance();
    return ui->TextGetter ? ui->TextGetter(key) : std::string();
}

void KesUI::PlayAudio(const std::string& key) {
    UISettings* settings = UISettings::Loaded();
    if (IAudioPlayer* player = settings ? settings->AudioPlayer() : nullptr) player->PlayAudio(key);
}

void KesUI::OnEnable() {
    if (setUpStarted_) return;
    setUpStarted_ = true;
    StartCoroutine(SetUp());
}

Engine::Routine KesUI::SetUp() {
    if (!UISettings::Loaded()) {
        if (Engine::AssetCatalog* catalog = Engine::AssetCatalog::TryCurrent()) {
            Engine::Completion<void> loading = UISettings::InitAsync(*catalog);
            try {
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

    if (!_camera)
        if (Engine::GameObject* found = FindActiveObject("UI Camera")) _camera = found->GetComponent<Engine::Camera>();
    if (!_camera) {
        Engine::GameObject* go = Engine::GameObject::Create("UI Camera");
        auto* cam = go->AddComponent<Engine::Camera>();
        cam->clearFlags = Engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = Engine::Color(0, 0, 0, 0);
        cam->cullingMask = Engine::LayerMask::GetMask({"UI"});
        if (playing) Engine::DontDestroyOnLoad(go);
        _camera = cam;
    }

    if (!_eventSystem)
        _eventSystem = Engine::Runtime::Current().scenes().FindFirstObjectByType<Engine::EventSystem>();
    if (!_eventSystem) {
        Engine::GameObject* go = Engine::GameObject::Create("UI EventSystem");
        _eventSystem = go->AddComponent<Engine::EventSystem>();
        go->AddComponent<Engine::StandaloneInputModule>();
        if (playing) Engine::DontDestroyOnLoad(go);
    }

    _canvas = gameObject()->GetComponent<Engine::Canvas>();
    if (!_canvas) throw std::runtime_error("KesUI set-up: the object \"" + gameObject()->name() + "\" has no canvas");
    _canvas->renderMode = Engine::RenderMode::ScreenSpaceCamera;
    _canvas->worldCamera = _camera;
    _canvas->sortingLayerID = settings->SortingLayerID();

    _canvasScaler = gameObject()->GetComponent<Engine::CanvasScaler>();
    if (!_canvasScaler)
        throw std::runtime_error("KesUI set-up: the object \"" + gameObject()->name() + "\" has no canvas scaler");
    _canvasScaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;

    if (!_canvasOverlay)
        if (Engine::GameObject* found = FindActiveObject("KesUI_Overlay"))
            _canvasOverlay = found->GetComponent<Engine::Canvas>();
    if (!_canvasOverlay) throw std::runtime_error("KesUI set-up: no overlay canvas \"KesUI_Overlay\"");
    if (playing) Engine::DontDestroyOnLoad(_canvasOverlay->gameObject());
}

}  // namespace Kestrune::UI
