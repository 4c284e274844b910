#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Audio {

// Kestrune.Audio.AudioSettings, MixerGroupData and MixerGroupType, with the engine's audio
// types. Idempotent.
void RegisterAudioSettingsTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Audio
