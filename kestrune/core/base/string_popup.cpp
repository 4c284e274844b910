/*
 * Registers StringPopup as a settings asset and exposes its private choice list as the field
 * "_parameters".
 */
#include "kestrune/core/base/string_popup.h"

#include "engine/types/type_registry.h"

namespace Kestrune {

void RegisterStringPopupTypes(Engine::TypeRegistry& registry) {
    registry.Register<StringPopup, Engine::SettingsAsset>("Kestrune.StringPopup")
        .Field("_parameters", &StringPopup::_parameters);
}

}  // namespace Kestrune
