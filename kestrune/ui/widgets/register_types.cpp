#include "kestrune/ui/widgets/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/ui/widgets/ui_dropdown.h"
#include "kestrune/ui/widgets/ui_input_field.h"
#include "kestrune/ui/widgets/ui_slider.h"
#include "kestrune/ui/widgets/ui_toggle.h"

namespace Kestrune::UI {

void RegisterUiWidgetsTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiTypes(r);
    r.Register<UISlider, Engine::Slider>("Kestrune.UI.UISlider");
    r.Register<UIDropdown, Engine::Dropdown>("Kestrune.UI.UIDropdown");
    r.Register<UIToggle, Engine::Toggle>("Kestrune.UI.UIToggle");
    r.Register<UIImage, Engine::Image>("Kestrune.UI.UIImage");
    r.Register<UIInputField, Engine::InputField>("Kestrune.UI.UIInputField");
}

}  // namespace Kestrune::UI
