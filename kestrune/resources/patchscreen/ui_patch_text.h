#pragma once
// UIPatchText: the patch screen's texts by key, from a text asset holding one JSON object.
#include <map>
#include <string>

#include "engine/content/text_asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune::Resource {

class UIPatchText final : public Engine::Behaviour {
public:
    Engine::Ref<Engine::TextAsset> _json;

    // Empty text for a key that is not in the map.
    std::string Get(const std::string& key) const;
    // Builds the map from the asset's text: a property that is not text is logged and skipped;
    // text that is not a JSON object logs an error and leaves the map empty.
    void Load(const std::string& jsonText);

    void Awake() override;

private:
    std::map<std::string, std::string> _texts;
    bool _loaded = false;
};

void RegisterUIPatchTextTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune::Resource
