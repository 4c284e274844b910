/*
 * Enters the audio service's classes and enums into the engine's type registry under their
 * qualified names. The settings and pool types go first, and each audio base class is entered
 * before the classes derived from it.
 */
#include "kestrune/audio/service/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/settings/register_types.h"
#include "kestrune/resources/pool/register_types.h"

namespace Kestrune::Audio {

void RegisterAudioServiceTypes(Engine::TypeRegistry& registry) {
    RegisterAudioSettingsTypes(registry);
    Resource::Pool::RegisterPoolTypes(registry);  // the handles' base
    registry.Register<KesAudio, Engine::Behaviour>("Kestrune.Audio.KesAudio");
    // Lookups by text must use these exact spellings, "Stoping" included.
    registry.RegisterEnum<AudioState>("Kestrune.Audio.AudioState")
        .Value("Prepare", AudioState::Prepare)
        .Value("Playing", AudioState::Playing)
        .Value("Stoping", AudioState::Stoping);
    registry.RegisterEnum<AudioKind>("Kestrune.Audio.AudioKind")
        .Value("Music", AudioKind::Music)
        .Value("Sound", AudioKind::Sound);
    using Container = Resource::Pool::PoolObjectContainer<Engine::AudioSource>;
    registry.Register<AudioHandler, Container>("Kestrune.Audio.AudioHandler");
    registry.Register<MusicAudioHandler, AudioHandler>("Kestrune.Audio.MusicAudioHandler");
    registry.Register<SoundAudioHandler, AudioHandler>("Kestrune.Audio.SoundAudioHandler");
    registry.Register<VoiceAudioHandler, AudioHandler>("Kestrune.Audio.VoiceAudioHandler");
    // The ambience derives from the pool container directly, so it is a sibling of AudioHandler
    // and cannot stand where an AudioHandler is expected.
    registry.Register<SceneAudioHandler, Container>("Kestrune.Audio.SceneAudioHandler");
}

}  // namespace Kestrune::Audio
