/*
 * Enters the audio types in the registry under their public names, each with its base class, and
 * binds the AudioSource settings to named fields.
 */
#include "engine/audio/register_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_group_codec.h"
#include "engine/core/core_types.h"
#include "engine/types/type_registry.h"

namespace Engine {

void RegisterAudioTypes(TypeRegistry& registry) {
    // The registrations below name Object and Behaviour as bases, so the core types go in first.
    RegisterCoreTypes(registry);
    registry.Register<AudioClip, Object>("Engine.AudioClip");
    registry.Register<AudioMixer, Object>("Engine.AudioMixer");
    registry.Register<AudioMixerGroup, Object>("Engine.AudioMixerGroup");
    registry.Register<AudioMixerSnapshot, Object>("Engine.AudioMixerSnapshot");
    registry.Register<AudioListener, Behaviour>("Engine.AudioListener");
    // Fields bind to the private members themselves, which needs the friend declaration in
    // AudioSource. Play position and playing state are not registered.
    registry.Register<AudioSource, Behaviour>("Engine.AudioSource")
        .Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("loop", &AudioSource::loop_)
        .Field("mute", &AudioSource::mute_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Field("outputAudioMixerGroup", &AudioSource::output_);
}

}  // namespace Engine
