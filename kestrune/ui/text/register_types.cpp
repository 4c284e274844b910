#include "kestrune/ui/text/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/ui/text/ui_text.h"

namespace Kestrune::UI {

void RegisterUiTextTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiTypes(r);
    r.Register<UIText, Engine::Text>("Kestrune.UI.UIText");
}

}  // namespace Kestrune::UI
