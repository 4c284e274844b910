#include "kestrune/audio/service/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/audio/service/kes_audio.h"
#include "kestrune/audio/settings/register_types.h"

namespace Kestrune::Audio {

void RegisterAudioServiceTypes(Engine::TypeRegistry& registry) {
    RegisterAudioSettingsTypes(registry);
    registry.Register<KesAudio, Engine::Behaviour>("Kestrune.Audio.KesAudio");
}

}  // namespace Kestrune::Audio
