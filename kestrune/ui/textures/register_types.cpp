#include "kestrune/ui/textures/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/ui/textures/ui_raw_image.h"

namespace Kestrune::UI {

void RegisterUiTexturesTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiTypes(r);
    r.Register<UIRawImage, Engine::RawImage>("Kestrune.UI.UIRawImage");
}

}  // namespace Kestrune::UI
