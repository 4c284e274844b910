/*
 * Requests a pooled template of audio sources, gives each source an output group and activates the
 * whole under a parent. Create starts the request; OnLoaded does the routing once the template is
 * there. Stop silences the sources and disposes the handle, which deactivates the template through
 * OnDispose.
 */
#include "kestrune/audio/service/scene_audio_handler.h"

#include <charconv>

#include "engine/core/game_object.h"
#include "engine/log/debug.h"
#include "kestrune/audio/settings/audio_settings.h"

namespace Kestrune::Audio {

SceneAudioHandler::SceneAudioHandler(int sceneId, Engine::Transform* parent, std::string nameFormat)
    : PoolObjectContainer(sceneId, std::move(nameFormat)), _parent(parent) {}

std::shared_ptr<SceneAudioHandler> SceneAudioHandler::Create(int sceneId, Engine::Transform* parent,
                                                             std::string nameFormat) {
    auto handler = std::shared_ptr<SceneAudioHandler>(new SceneAudioHandler(sceneId, parent, std::move(nameFormat)));
    try {
        handler->Load(0);
    } catch (const std::exception& e) {
        // The failure ends here, so the caller still receives a non-null handle.
        Engine::Debug::LogError("Scene audio \"" + handler->name() + "\" cannot be requested: " + e.what());
    }
    return handler;
}

std::string SceneAudioHandler::GetAudioId(std::string_view name) {
    const AudioSettings* settings = AudioSettings::Instance();
    const std::string format = settings ? settings->audioFileFormat() : std::string("Audio_{0:00000}");
    // "Audio_{0:00000}" gives the prefix "Audio_", which turns "Audio_00012" into "00012". A
    // format without "{" is taken whole as the prefix.
    const std::string prefix = format.substr(0, format.find('{'));
    std::string rest(name);
    // An empty prefix would match at every position and erase nothing, so the loop below would
    // never end.
    if (prefix.empty()) return rest;
    for (size_t at = rest.find(prefix); at != std::string::npos; at = rest.find(prefix, at)) rest.erase(at, prefix.size());
    return rest;
}

void SceneAudioHandler::OnLoaded(Engine::AudioSource*) {
    Engine::GameObject* root = pooledObject();
    _arrived = true;
    _audioList.clear();
    for (Engine::Transform* child : root->transform()->children()) {
        Engine::AudioSource* source = child->gameObject()->GetComponent<Engine::AudioSource>();
        if (!source) continue;
        _audioList.emplace_back(source);
        // A group already set on the source wins over the id table.
        if (source->outputAudioMixerGroup()) continue;
        const std::string id = GetAudioId(source->gameObject()->name());
        int audioId = 0;
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), audioId);
        // The whole text must be a number: "00012" parses to 12, while "12 (1)" stops at the space
        // and is rejected.
        if (error != std::errc() || end != id.data() + id.size()) {
            Engine::Debug::LogWarning("Scene audio \"" + name() + "\": \"" + source->gameObject()->name() +
                                      "\" names no audio id; it keeps its output group");
            continue;
        }
        source->SetOutputAudioMixerGroup(AudioSettings::GetOutputGroup(audioId));
    }
    // Activation comes last because it starts the sources; by then their groups and the parent are
    // set.
    root->transform()->SetParent(_parent.Get(), true);
    root->SetActive(true);
}

void SceneAudioHandler::Stop() {
    if (_arrived)
        for (const auto& source : _audioList)
            if (Engine::AudioSource* s = source.Get()) s->Stop();
    Dispose();
}

void SceneAudioHandler::OnDispose() {
    // There is no object to deactivate if disposal comes before the template arrived.
    if (Engine::GameObject* root = pooledObject()) root->SetActive(false);
}

}  // namespace Kestrune::Audio
