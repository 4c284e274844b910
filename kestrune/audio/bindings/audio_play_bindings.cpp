/*
 * Adds the playback half of KesAudio's script interface: sounds, voices, scene ambience, mixer
 * control and stopping, plus the voice and scene handles. The short forms leave trailing
 * parameters to KesAudio's C++ defaults, and the long forms spell them out. Script callbacks pass
 * through FromScript before they reach KesAudio.
 */
#include "kestrune/audio/bindings/audio_play_bindings.h"

#include <functional>
#include <string>

#include "engine/script/bind.h"
#include "engine/types/type_registry.h"
#include "kestrune/audio/service/kes_audio.h"

namespace Kestrune::Audio {

namespace {

using Engine::Script::Bind;
using Engine::Transform;
using Engine::Vector3;
using ScriptCallback = std::function<void(AudioHandlerPtr)>;

// Converts a script callback to the type KesAudio takes. An empty one becomes a null
// OnLoadCallback, so the handler's test for a callback fails and nothing is called; a lambda
// around an empty function would pass that test and throw when run.
OnLoadCallback FromScript(ScriptCallback callback) {
    if (!callback) return nullptr;
    return [callback = std::move(callback)](const AudioHandlerPtr& h) { callback(h); };
}

}  // namespace

// Binds to the same KesAudio class as BindKesAudio, so Stop gains its form without arguments here,
// beside the two that take an id. SetAllPitch is an instance method, which scripts reach through
// the instance property.
void BindKesAudioPlayback(Engine::TypeRegistry& registry) {
    Bind<KesAudio>(registry)
        .StaticProperty("instance", [] { return KesAudio::instance(); })
        .Method("SetAllPitch", &KesAudio::SetAllPitch)
        .Static("GetMixerFloat", [](std::string name) { return KesAudio::GetMixerFloat(name); })
        .Static("SetMixerFloat", [](std::string name, float value) { KesAudio::SetMixerFloat(name, value); })
        .Static("SetMixerGroupVolume",
                [](std::string group, float volumePercent) { KesAudio::SetMixerGroupVolume(group, volumePercent); })
        .Static("SwitchSnapshot", [](std::string name, float timeToReach) { KesAudio::SwitchSnapshot(name, timeToReach); })
        .Static("SetDefaultFadeSpeed", [](float value) { KesAudio::SetDefaultFadeSpeed(value); })
        .Static("SetLanguageType", [](std::string type) { KesAudio::SetLanguageType(std::move(type)); })
        .Static("PlaySound",
                [](int audioId, bool triggerFocus, bool loop, float lifeTime, float pitch) {
                    // The focus flag comes before the loop flag for sounds. With (7, true, false,
                    // 0, 1), sound 7 triggers focus and does not loop.
                    return KesAudio::PlaySound(audioId, triggerFocus, loop, lifeTime, pitch);
                })
        .Static("PlaySound",
                [](int audioId, Transform* parent, Vector3 offset, bool triggerFocus, bool loop, float lifeTime,
                   float pitch, ScriptCallback callback) {
                    return KesAudio::PlaySound(audioId, parent, offset, triggerFocus, loop, lifeTime, pitch,
                                               FromScript(std::move(callback)));
                })
        .Static("PlayVoice", [](int voiceId) { return KesAudio::PlayVoice(voiceId); })
        .Static("PlayVoice", [](int voiceId, float fadeSpeed) { return KesAudio::PlayVoice(voiceId, fadeSpeed); })
        .Static("PlayVoice",
                [](int voiceId, Transform* parent, Vector3 offset, bool loop, bool triggerFocus, float lifeTime) {
                    // Voices take the loop flag before the focus flag, the reverse of PlaySound.
                    // Both are bool, so a swapped pair would still compile.
                    return KesAudio::PlayVoice(voiceId, parent, offset, loop, triggerFocus, lifeTime);
                })
        .Static("PlayVoice",
                [](int voiceId, Transform* parent, Vector3 offset, float fadeSpeed, bool loop, bool triggerFocus,
                   float lifeTime, float pitch, ScriptCallback callback) {
                    // This form has fadeSpeed between offset and the two flags; the shorter form
                    // above has no fade speed at all.
                    return KesAudio::PlayVoice(voiceId, parent, offset, fadeSpeed, loop, triggerFocus, lifeTime, pitch,
                                               FromScript(std::move(callback)));
                })
        .Static("PlaySceneAudio", [](int audioId) { return KesAudio::PlaySceneAudio(audioId); })
        .Static("StopSceneAudio", [] { KesAudio::StopSceneAudio(); })
        .Static("Stop", [] { KesAudio::Stop(); })
        .Static("StopVoice", [](int voiceId) { KesAudio::StopVoice(voiceId); })
        .Static("StopVoice", [](int voiceId, float fadeSpeed) { KesAudio::StopVoice(voiceId, fadeSpeed); });
    Bind<VoiceAudioHandler>{registry};
    // Stop is bound by member pointer here, whereas AudioHandler's overloaded Stop needs lambdas.
    Bind<SceneAudioHandler>(registry).Method("Stop", &SceneAudioHandler::Stop);
}

}  // namespace Kestrune::Audio
