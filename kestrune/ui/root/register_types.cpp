/*
 * Registers the UI root's types, after the settings and sprite types they work with.
 */
#include "kestrune/ui/root/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/ui/root/kes_ui.h"
#include "kestrune/ui/root/texture_services.h"
#include "kestrune/ui/settings/register_types.h"
#include "kestrune/ui/sprites/sprite_container.h"

namespace Kestrune::UI {

void RegisterUiRootTypes(Engine::TypeRegistry& r) {
    RegisterUiSettingsTypes(r);
    RegisterUiSpritesTypes(r);
    r.Register<IRenderController>("Kestrune.UI.RenderController");
    // _canvas and _canvasScaler are not registered as fields; KesUI::SetUpSteps fetches both from
    // the component's own object.
    r.Register<KesUI, Engine::Behaviour>("Kestrune.UI.KesUI")
        .Field("_camera", &KesUI::_camera)
        .Field("_eventSystem", &KesUI::_eventSystem)
        .Field("_canvasOverlay", &KesUI::_canvasOverlay);
}

}  // namespace Kestrune::UI
