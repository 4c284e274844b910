#pragma once

namespace Engine {

class TypeRegistry;

// Engine.AudioClip, Engine.AudioMixer (with its groups and snapshots), Engine.AudioSource and
// Engine.AudioListener. Idempotent.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace Engine
