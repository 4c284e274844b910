/*
 * Adds the raw-image types of this folder to the type registry under their full string names,
 * after the UI root types. Only the sheet switch exposes fields by name.
 */
#include "kestrune/ui/textures/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/ui/root/register_types.h"
#include "kestrune/ui/textures/ui_raw_image.h"
#include "kestrune/ui/textures/ui_raw_image_raycast_filter.h"
#include "kestrune/ui/textures/ui_raw_image_sheet_switch.h"

namespace Kestrune::UI {

void RegisterUiTexturesTypes(Engine::TypeRegistry& r) {
    RegisterUiRootTypes(r);
    r.Register<UIRawImage, Engine::RawImage>("Kestrune.UI.UIRawImage");
    r.Register<UIRawImageRaycastFilter, Engine::Behaviour>("Kestrune.UI.UIRawImageRaycastFilter");
    // This name has no UI part because the class lives in Kestrune itself, unlike the two above.
    r.Register<UIRawImageSheetSwitch, Engine::Behaviour>("Kestrune.UIRawImageSheetSwitch")
        .Field("rowIndex", &UIRawImageSheetSwitch::rowIndex)
        .Field("cellIndex", &UIRawImageSheetSwitch::cellIndex)
        .Field("sheetSize", &UIRawImageSheetSwitch::sheetSize);
}

}  // namespace Kestrune::UI
