#pragma once
// SceneAudioHandler: the one scene ambience. Its template holds child objects with audio
// sources named by the audio name format ("Audio_00012"); each is routed by that id. The
// sources start when the instance is activated; stopping stops them and gives the instance back.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "kestrune/resources/pool/pool_object_container.h"

namespace Kestrune::Audio {

class SceneAudioHandler final : public Resource::Pool::PoolObjectContainer<Engine::AudioSource> {
public:
    // A request the pool service refuses is logged; the handle then never plays.
    static std::shared_ptr<SceneAudioHandler> Create(int sceneId, Engine::Transform* parent, std::string nameFormat);

    // Stops the sources (when the template has arrived), then disposes: a template arriving
    // later goes straight back to its pool.
    void Stop();
    // `name` without every occurrence of the audio format's text before its first "{".
    static std::string GetAudioId(std::string_view name);

    // The template's child sources; empty until it arrived.
    const std::vector<Engine::Ref<Engine::AudioSource>>& audioList() const { return _audioList; }

protected:
    void OnLoaded(Engine::AudioSource* source) override;
    void OnDispose() override;

private:
    SceneAudioHandler(int sceneId, Engine::Transform* parent, std::string nameFormat);

    Engine::Ref<Engine::Transform> _parent;
    std::vector<Engine::Ref<Engine::AudioSource>> _audioList;
    bool _arrived = false;
};

using SceneAudioHandlerPtr = std::shared_ptr<SceneAudioHandler>;

}  // namespace Kestrune::Audio
