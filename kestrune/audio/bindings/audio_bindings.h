#pragma once
// Script bindings of the audio classes: Kestrune.Audio.KesAudio (channels, PlayMusic, Stop),
// Kestrune.Audio.AudioHandler, Kestrune.Audio.AudioState and the global AudioListenerController.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Audio {

// Registers the audio types too. Idempotent.
void RegisterAudioScriptBindings(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Audio
