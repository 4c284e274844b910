#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

// AudioListenerController with the engine's audio and tween types. Idempotent.
void RegisterAudioListenerTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
