/*
 * Exposes the audio classes to scripts. RegisterAudioScriptBindings registers the service and
 * listener types, then attaches script members to them through small binding functions. KesAudio
 * is bound in two passes: channel settings, music and stopping by id here, the remaining playback
 * calls in BindKesAudioPlayback. Lambdas stand in for member pointers where a C++ function is
 * overloaded or an argument must be checked or converted first.
 */
#include "kestrune/audio/bindings/audio_bindings.h"

#include <functional>

#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/audio/bindings/audio_play_bindings.h"
#include "kestrune/audio/listener/audio_listener_controller.h"
#include "kestrune/audio/listener/register_types.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/service/register_types.h"

namespace Kestrune::Audio {

namespace {

using Engine::Script::Bind;
using ScriptCallback = std::function<void(AudioHandlerPtr)>;

// Each channel's enable flag and volume goes through a getter and setter pair, while IDLE_LIFETIME
// has a getter alone. The three StaticField entries bind the underlying variables themselves,
// beside the properties that go through the setters.
void BindKesAudio(Engine::TypeRegistry& registry) {
    Bind<KesAudio>(registry)
        .StaticProperty("IDLE_LIFETIME", [] { return KesAudio::IDLE_LIFETIME; })
        .StaticProperty("masterEnable", &KesAudio::masterEnable, &KesAudio::SetMasterEnable)
        .StaticProperty("masterVolume", &KesAudio::masterVolume, &KesAudio::SetMasterVolume)
        .StaticProperty("musicEnable", &KesAudio::musicEnable, &KesAudio::SetMusicEnable)
        .StaticProperty("musicVolume", &KesAudio::musicVolume, &KesAudio::SetMusicVolume)
        .StaticProperty("soundEnable", &KesAudio::soundEnable, &KesAudio::SetSoundEnable)
        .StaticProperty("soundVolume", &KesAudio::soundVolume, &KesAudio::SetSoundVolume)
        .StaticProperty("uiSoundEnable", &KesAudio::uiSoundEnable, &KesAudio::SetUiSoundEnable)
        .StaticProperty("uiSoundVolume", &KesAudio::uiSoundVolume, &KesAudio::SetUiSoundVolume)
        .StaticProperty("voiceEnable", &KesAudio::voiceEnable, &KesAudio::SetVoiceEnable)
        .StaticProperty("voiceVolume", &KesAudio::voiceVolume, &KesAudio::SetVoiceVolume)
        .StaticField("_soundVolume", &KesAudio::_soundVolume)
        .StaticField("_uiSoundVolume", &KesAudio::_uiSoundVolume)
        .StaticField("_voiceVolume", &KesAudio::_voiceVolume)
        .Static("PlayMusic", [](int audioId) { return KesAudio::PlayMusic(audioId); })
        .Static("PlayMusic",
                [](int audioId, float fadeSpeed, float pitch, ScriptCallback callback) {
                    OnLoadCallback onLoad;
                    // An empty script callback must leave onLoad empty. Wrapped in a lambda it
                    // would count as set, pass the handler's test for a callback, and throw
                    // std::bad_function_call when invoked.
                    if (callback) onLoad = [callback](const AudioHandlerPtr& h) { callback(h); };
                    return KesAudio::PlayMusic(audioId, fadeSpeed, pitch, std::move(onLoad));
                })
        .Static("Stop", [](int audioId) { KesAudio::Stop(audioId); })
        .Static("Stop", [](int audioId, float fadeSpeed) { KesAudio::Stop(audioId, fadeSpeed); });
}

// The two Stop lambdas pick between the float and bool overloads, which a bare member pointer
// could not do. Both end in the virtual Stop(bool), so music keeps its own stopping rule when
// called through this base binding.
void BindHandlers(Engine::TypeRegistry& registry) {
    Engine::Script::BindEnum<AudioState>(registry);
    Bind<AudioHandler>(registry)
        .Method("Stop", [](AudioHandler& h, float fadeSpeed) { h.Stop(fadeSpeed); })
        .Method("Stop", [](AudioHandler& h, bool immediate) { h.Stop(immediate); })
        .Method("SetVolume", &AudioHandler::SetVolume)
        .Method("SetPitch", &AudioHandler::SetPitch)
        .Field("offset", &AudioHandler::offset)
        .Field("loop", &AudioHandler::loop)
        .Property("isPlaying", &AudioHandler::isPlaying)
        .Property("length", &AudioHandler::length)
        .Property("state", &AudioHandler::state, &AudioHandler::SetState);
    // Braces are needed here: with parentheses, the statement would declare a variable named
    // registry instead of creating a temporary Bind.
    Bind<MusicAudioHandler>{registry};
    Bind<SoundAudioHandler>{registry};
}

void BindListener(Engine::TypeRegistry& registry) {
    Bind<AudioListenerController>(registry)
        .Method("SetPositionTarget",
                [](AudioListenerController& c, Engine::Transform* target, bool isTransiiton, float trasitionTime) {
                    // A glide needs somewhere to go.
                    if (!target && isTransiiton)
                        throw Engine::Script::ArgError("bad argument #2 (Transform expected for a transition, got none)");
                    // A null target without a transition is let through; it clears the position
                    // target, and LateUpdate then leaves the listener where it is.
                    c.SetPositionTarget(target, isTransiiton, trasitionTime);
                })
        .Method("SetRotationTarget", &AudioListenerController::SetRotationTarget);
}

}  // namespace

// Types come before bindings, because BindKesAudioPlayback requires the audio service types to be
// registered already.
void RegisterAudioScriptBindings(Engine::TypeRegistry& registry) {
    RegisterAudioServiceTypes(registry);
    RegisterAudioListenerTypes(registry);
    BindKesAudio(registry);
    BindHandlers(registry);
    BindKesAudioPlayback(registry);
    BindListener(registry);
}

}  // namespace Kestrune::Audio
