#include "kestrune/audio/service/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/settings/register_types.h"

namespace Kestrune::Audio {

void RegisterAudioServiceTypes(Engine::TypeRegistry& registry) {
    RegisterAudioSettingsTypes(registry);
    registry.Register<KesAudio, Engine::Behaviour>("Kestrune.Audio.KesAudio");
    registry.RegisterEnum<AudioState>("Kestrune.Audio.AudioState")
        .Value("Prepare", AudioState::Prepare)
        .Value("Playing", AudioState::Playing)
        .Value("Stoping", AudioState::Stoping);
    registry.RegisterEnum<AudioKind>("Kestrune.Audio.AudioKind")
        .Value("Music", AudioKind::Music)
        .Value("Sound", AudioKind::Sound);
    registry.Register<AudioHandler>("Kestrune.Audio.AudioHandler");
    registry.Register<MusicAudioHandler, AudioHandler>("Kestrune.Audio.MusicAudioHandler");
    registry.Register<SoundAudioHandler, AudioHandler>("Kestrune.Audio.SoundAudioHandler");
}

}  // namespace Kestrune::Audio
