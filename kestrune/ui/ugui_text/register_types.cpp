/*
 * Adds the two text components to the type registry after the text types, with the width settings
 * of UITextBestFit exposed as named fields.
 */
#include "kestrune/ui/ugui_text/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/ui/text/register_types.h"
#include "kestrune/ui/ugui_text/ugui_text.h"
#include "kestrune/ui/ugui_text/ui_text_best_fit.h"

namespace Kestrune::UI {

void RegisterUiUguiTextTypes(Engine::TypeRegistry& r) {
    RegisterUiTextTypes(r);
    r.Register<UGUIText, Engine::Text>("Kestrune.UI.UGUIText");
    r.Register<UITextBestFit, Engine::Behaviour>("Kestrune.UI.UITextBestFit")
        .Field("MaxWidth", &UITextBestFit::MaxWidth)
        .Field("FitWidth", &UITextBestFit::FitWidth);
}

}  // namespace Kestrune::UI
