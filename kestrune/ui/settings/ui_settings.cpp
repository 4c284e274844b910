/*
 * Resolves settings on first use and keeps the answers in the asset's own members. Each getter
 * tests its cached value first, so later edits to the source fields may go unseen.
 */
#include "kestrune/ui/settings/ui_settings.h"

#include "engine/core/layer_mask.h"
#include "engine/types/type_registry.h"
#include "engine/ui/sorting_layer.h"

namespace Kestrune::UI {

int32_t UISettings::Layer() {
    // -1 means unresolved; a configured layer such as 5 is returned without a lookup.
    if (_layer == -1) _layer = Engine::LayerMask::NameToLayer("UI");
    return _layer;
}

int32_t UISettings::SortingLayerID() {
    if (_sortingLayerID == -1) _sortingLayerID = Engine::SortingLayer::NameToID("UI");
    return _sortingLayerID;
}

int32_t UISettings::TextureBufferSize() {
    if (_textureBufferSize > 0) return _textureBufferSize;
    int32_t size = DefaultTextureBufferSize;
    const Engine::RuntimePlatform running = Engine::Application::platform();
    // The first entry for the running platform wins. An entry of 0 is returned as 0 but not
    // treated as cached, so the next call searches again.
    for (const TextureBufferSizePlatformData& entry : _textureBufferSizeInfo)
        if (entry.Platform == running) {
            size = entry.TextureBufferSize;
            break;
        }
    _textureBufferSize = size;
    return size;
}

IAudioPlayer* UISettings::AudioPlayer() {
    if (!_audioPlayer)
        if (const Engine::TypeInfo* type = _audioPlayerType.Value())
            _audioPlayer = Engine::TypeRegistry::Instance().CreateShared<IAudioPlayer>(*type);
    return _audioPlayer.get();
}

RenderTextureConfig* UISettings::DefaultRenderTextureConfig() {
    if (RenderTextureConfig* cached = _RTConfigCache.Get()) return cached;
    RenderTextureConfig* first = nullptr;
    for (const auto& ref : _RTConfigs) {
        RenderTextureConfig* config = ref.Get();
        if (!config) continue;
        if (!first) first = config;
        if (config->ConfigName == _defaultRTConfig) {
            _RTConfigCache = config;
            return config;
        }
    }
    // No name matched, so the first non-null configuration is cached, and stays the default until
    // ClearCache even if a matching one is added.
    _RTConfigCache = first;
    return first;
}

RenderTextureConfig* UISettings::GetRenderTextureConfig(const std::string& name) const {
    for (const auto& ref : _RTConfigs)
        if (RenderTextureConfig* config = ref.Get(); config && config->ConfigName == name) return config;
    return nullptr;
}

}  // namespace Kestrune::UI
