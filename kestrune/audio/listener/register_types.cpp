/*
 * Registers the listener controller as a Behaviour, after the engine audio and tween types behind
 * its AudioListener reference and its glide sequence.
 */
#include "kestrune/audio/listener/register_types.h"

#include "engine/audio/register_types.h"
#include "engine/tween/register_types.h"
#include "engine/types/type_registry.h"
#include "kestrune/audio/listener/audio_listener_controller.h"

namespace Kestrune {

void RegisterAudioListenerTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterAudioTypes(registry);
    Engine::RegisterTweenTypes(registry);
    registry.Register<AudioListenerController, Engine::Behaviour>("AudioListenerController");
}

}  // namespace Kestrune
