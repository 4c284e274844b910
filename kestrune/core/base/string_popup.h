/*
 * Stores an ordered list of choices; code edits it in place through Parameters(), and the registry
 * reaches the same vector as a field.
 */
#pragma once
// Build-tool asset holding a list of popup choices.
#include <string>
#include <vector>

#include "engine/content/settings_asset.h"

namespace Engine {
class TypeRegistry;
}

namespace Kestrune {

class StringPopup final : public Engine::SettingsAsset {
public:
    const std::vector<std::string>& Parameters() const { return _parameters; }
    std::vector<std::string>& Parameters() { return _parameters; }

private:
    friend void RegisterStringPopupTypes(Engine::TypeRegistry& registry);
    // A new asset starts with one choice, so index 0 is valid until the list is changed.
    std::vector<std::string> _parameters{"Default"};
};

void RegisterStringPopupTypes(Engine::TypeRegistry& registry);

}  // namespace Kestrune
