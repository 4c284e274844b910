#pragma once
// KesUI: the root of the user interface, one component on the main scene's object "KesUI".
// When its object is first activated it waits for the UI settings, then sets up the UI camera,
// the event system, its canvas and canvas scaler, and finds the overlay canvas. Afterwards its
// static operations serve texts by key and UI sounds.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/async/routine.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "kestrune/core/base/mono_singleton.h"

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
    void SetUpSteps();

    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::EventSystem> _eventSystem;
    Engine::Ref<Engine::Canvas> _canvas;
    Engine::Ref<Engine::CanvasScaler> _canvasScaler;
    Engine::Ref<Engine::Canvas> _canvasOverlay;
    bool setUpStarted_ = false;
    bool setUp_ = false;
};

}  // namespace Kestrune::UI
