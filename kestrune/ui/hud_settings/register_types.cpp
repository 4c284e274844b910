/*
 * Binds the private fields of the name-plate settings asset and text style to the type registry,
 * so both can be filled from authored data. Each class declares the function below a friend, which
 * is what lets it take the member pointers. The core base types are registered first.
 */
#include "kestrune/ui/hud_settings/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/ui/hud_settings/hud_setting.h"
#include "kestrune/ui/hud_settings/hud_text_data.h"

namespace Kestrune::HUD {

void RegisterHudSettingsTypes(Engine::TypeRegistry& registry) {
    RegisterCoreBaseTypes(registry);
    // The strings are the names the registry knows the fields by, so renaming a member does not
    // change them.
    registry.Register<HUDSetting, Engine::SettingsAsset>("Kestrune.HUD.HUDSetting")
        .Field("_heightOffset", &HUDSetting::_heightOffset)
        .Field("_hudTemplateName", &HUDSetting::_hudTemplateName)
        .Field("_minimumSize", &HUDSetting::_minimumSize)
        .Field("_msgTextDefaultLocalScale", &HUDSetting::_msgTextDefaultLocalScale)
        .Field("_viewDepthRange", &HUDSetting::_viewDepthRange)
        .Field("_canvasDepthRange", &HUDSetting::_canvasDepthRange)
        .Field("_UnitScale", &HUDSetting::_UnitScale)
        .Field("_cullDistance", &HUDSetting::_cullDistance)
        .Field("_titleTextureTilingOffset", &HUDSetting::_titleTextureTilingOffset)
        .Field("_noGuildNameOffset", &HUDSetting::_noGuildNameOffset);
    // Registered only if the registry does not know the type yet, so a repeated call skips it.
    if (!registry.Of<HUDTextData>())
        registry.Register<HUDTextData>("Kestrune.HUD.HUDTextData")
            .Field("_defaultColorHex", &HUDTextData::_defaultColorHex)
            .Field("_textFormat", &HUDTextData::_textFormat)
            .Field("_defaultFontSize", &HUDTextData::_defaultFontSize);
}

}  // namespace Kestrune::HUD
