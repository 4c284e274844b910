#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Audio {

// Kestrune.Audio.KesAudio with the audio settings types. Idempotent.
void RegisterAudioServiceTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Audio
