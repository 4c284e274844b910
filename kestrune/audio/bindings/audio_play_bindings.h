#pragma once
// Script bindings of KesAudio's sounds, voices, scene ambience, stops, pitch and mixer calls,
// and of the voice and scene-ambience handles.
namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Audio {

// The audio service types must be registered first.
void BindKesAudioPlayback(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Audio
