/*
 * Switches music and sound off when focus is lost and back when it returns. The audio service is
 * shared by the whole process, while the recorded switches and the muted flag belong to the
 * manager. Initialize and HandleAudioFocus log an error and change nothing while no service is
 * set.
 */
#include "kestrune/core/device/focus_manager.h"

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/log/debug.h"

namespace Kestrune {
namespace {

// A function-local static is built on first use, so the service can be set before any manager
// exists.
std::shared_ptr<IFocusAudioChannels>& installed() {
    static std::shared_ptr<IFocusAudioChannels> channels;
    return channels;
}

IFocusAudioChannels* RequireChannels(const char* operation) {
    IFocusAudioChannels* channels = installed().get();
    if (!channels) Engine::Debug::LogError(std::string("FocusManager.") + operation + ": no audio service is set");
    return channels;
}

}  // namespace

void FocusManager::SetAudioChannels(std::shared_ptr<IFocusAudioChannels> channels) {
    installed() = std::move(channels);
}

IFocusAudioChannels* FocusManager::audioChannels() { return installed().get(); }

void FocusManager::Awake() {
    MonoSingleton::Awake();
    Engine::DontDestroyOnLoad(gameObject());
}

void FocusManager::Initialize() {
    IFocusAudioChannels* audio = RequireChannels("Initialize");
    if (!audio) return;
    // Read before the setters below, which would otherwise overwrite the values to record.
    _originMusicEnable = audio->musicEnable();
    _originSoundEnable = audio->soundEnable();
    // The saved flag alone is not trusted: it is also set while focused when music is off.
    _mutedByFocus = audio->isMuteByFocus() && !Engine::Application::isFocused();
    audio->SetMusicEnable(!_mutedByFocus && audio->savedMusicEnable());
    audio->SetSoundEnable(!_mutedByFocus && audio->savedSoundEnable());
}

void FocusManager::HandleAudioFocus(bool isFocused) {
    IFocusAudioChannels* audio = RequireChannels("HandleAudioFocus");
    if (!audio) return;
    if (isFocused) {
        audio->SetMusicEnable(_originMusicEnable);
        audio->SetSoundEnable(_originSoundEnable);
        _mutedByFocus = false;
        return;
    }
    // Record only on the first loss. With music on, a second loss would read the muted state,
    // store false, and leave music off after focus returns.
    if (!_mutedByFocus) {
        _originMusicEnable = audio->musicEnable();
        _originSoundEnable = audio->soundEnable();
        _mutedByFocus = true;
    }
    audio->SetMusicEnable(false);
    audio->SetSoundEnable(false);
}

}  // namespace Kestrune
