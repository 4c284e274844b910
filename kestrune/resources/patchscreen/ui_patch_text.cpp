/*
 * Turns a JSON object of strings into a lookup table for screen texts. Awake passes the referenced
 * asset's text to Load, unless a Load has already run, and Get then answers from the map. Load
 * clears the map first, so texts from two calls never mix.
 */
#include "kestrune/resources/patchscreen/ui_patch_text.h"

#include <nlohmann/json.hpp>

#include "engine/content/content_loaders.h"
#include "engine/core/core_types.h"
#include "engine/log/debug.h"
#include "engine/types/type_registry.h"

namespace Kestrune::Resource {

std::string UIPatchText::Get(const std::string& key) const {
    auto it = _texts.find(key);
    return it == _texts.end() ? std::string() : it->second;
}

void UIPatchText::Load(const std::string& jsonText) {
    _texts.clear();
    // Set before parsing, so a failed Load counts too and a later Awake does not replace its
    // result with the asset's text.
    _loaded = true;
    nlohmann::json object;
    try {
        object = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& error) {
        Engine::Debug::LogError(std::string("UIPatchText: ") + error.what());
        return;
    }
    if (!object.is_object()) {
        Engine::Debug::LogError("UIPatchText: the text asset is not a JSON object");
        return;
    }
    for (const auto& [key, value] : object.items()) {
        // A bad value costs only its own key: {"a":"x","b":3} leaves just "a" in the map.
        if (!value.is_string()) {
            Engine::Debug::LogError("UIPatchText: the value of \"" + key + "\" is not text");
            continue;
        }
        _texts[key] = value.get<std::string>();
    }
}

void UIPatchText::Awake() {
    if (_loaded) return;
    if (const Engine::TextAsset* asset = _json.Get()) Load(asset->text());
}

void RegisterUIPatchTextTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterCoreTypes(registry);
    Engine::RegisterContentTypes(registry);
    // A repeated call stops here instead of registering the type twice.
    if (registry.Of<UIPatchText>()) return;
    registry.Register<UIPatchText, Engine::Behaviour>("Kestrune.Resource.UIPatchText").Field("_json", &UIPatchText::_json);
}

}  // namespace Kestrune::Resource
