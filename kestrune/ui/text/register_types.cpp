/*
 * Registers the text widgets and the gradient helper after the engine's UI and text types, which
 * include their bases.
 */
#include "kestrune/ui/text/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text_types.h"
#include "kestrune/ui/text/billboard_text.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/text/ui_text_gradient_helper.h"

namespace Kestrune::UI {

void RegisterUiTextTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiTypes(r);
    // The qualifier is needed: this function has the same name, so an unqualified call would not
    // single out the engine's one.
    Engine::RegisterUiTextTypes(r);
    r.Register<UIText, Engine::Text>("Kestrune.UI.UIText");
    r.Register<BillboardText, Engine::Text>("Kestrune.UI.BillboardText");
    r.Register<UITextGradientHelper, Engine::Behaviour>("Kestrune.UI.UITextGradientHelper")
        .Field("vertexGradients", &UITextGradientHelper::vertexGradients);
}

}  // namespace Kestrune::UI
