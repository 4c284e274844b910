#pragma once
// InitScene: the first scene's start-up object. Prepares screen and frame rate, loads the
// built-in catalog and the three settings assets the first scene needs, reads the saved sound
// settings, plays the intro video and then loads the main scene.
#include <functional>
#include <string>

#include "engine/async/routine.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/video/video_player.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

class InitScene final : public Engine::Behaviour {
public:
    // Seconds added to the clip's length before start-up stops waiting for its end notice.
    static constexpr double kVideoEndMargin = 3.0;
    // The main scene's catalog address and the text-rendering settings asset with its owner tag.
    static constexpr const char* kMainSceneAddress = "Scenes/Main.scene";
    static constexpr const char* kTextSettingsName = "TextSettings";
    static constexpr const char* kTextResourcesOwner = "TextResources";

    std::string _settingsFileName = "Settings.txt";
    Engine::Ref<Engine::VideoPlayer> _videoPlayer;

    // Plays the intro video with the saved music switch and volume, or skips it.
    void PlayVideo(bool enable, float volume);
    // True once the video ended, timed out or was skipped and the main scene's load began.
    bool AfterVideoStarted() const { return _afterVideoStarted; }
    bool HasFocusListener() const { return static_cast<bool>(_onFocusChangedHandler); }

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    Engine::Routine Run();
    Engine::Routine WaitForVideoEnd(double seconds);
    void AfterVideo();
    void LoadMainScene();

    std::function<void(bool)> _onFocusChangedHandler;
    Engine::Event<Engine::VideoPlayer*>::Token _endToken = 0;
    bool _started = false;
    bool _afterVideoStarted = false;
};

void RegisterInitSceneTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
