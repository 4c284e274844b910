#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Audio {

// KesAudio, the audio handles and their enums, with the audio settings types. Idempotent.
void RegisterAudioServiceTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Audio
