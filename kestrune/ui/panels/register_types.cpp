/*
 * Describes the panel class and its layer enum to the type registry. The event, widget, text and
 * texture types go in first, so that they are known when the panel fields that hold such objects
 * are entered.
 */
#include "kestrune/ui/panels/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/ui/events/register_types.h"
#include "kestrune/ui/panels/ui_panel.h"
#include "kestrune/ui/text/register_types.h"
#include "kestrune/ui/textures/register_types.h"
#include "kestrune/ui/widgets/register_types.h"

namespace Kestrune::UI {

void RegisterUiPanelsTypes(Engine::TypeRegistry& r) {
    RegisterUiEventsTypes(r);
    RegisterUiWidgetsTypes(r);
    RegisterUiTextTypes(r);
    RegisterUiTexturesTypes(r);
    // The names are written out by hand, so a new enumerator in EUILayer has to be added here as
    // well to be known by name.
    r.RegisterEnum<EUILayer>("Kestrune.UI.EUILayer")
        .Value("Bottom", EUILayer::Bottom)
        .Value("Normal", EUILayer::Normal)
        .Value("NormalCheck", EUILayer::NormalCheck)
        .Value("Hint", EUILayer::Hint)
        .Value("Check", EUILayer::Check)
        .Value("Top", EUILayer::Top);
    // Hidden at the end of the chain covers only _visible; the fields before it stay open.
    r.Register<UIPanel, Engine::Behaviour>("Kestrune.UI.UIPanel")
        .Field("Layer", &UIPanel::Layer)
        .Field("OrderInLayer", &UIPanel::OrderInLayer)
        .Field("IsCullingNothing", &UIPanel::IsCullingNothing)
        .Field("objects", &UIPanel::objects)
        .Field("texts", &UIPanel::texts)
        .Field("images", &UIPanel::images)
        .Field("rawImages", &UIPanel::rawImages)
        .Field("toggles", &UIPanel::toggles)
        .Field("sliders", &UIPanel::sliders)
        .Field("dropdowns", &UIPanel::dropdowns)
        .Field("inputFields", &UIPanel::inputFields)
        .Field("scrollRects", &UIPanel::scrollRects)
        .Field("events", &UIPanel::events)
        .Field("_visible", &UIPanel::_visible)
        .Hidden();  // scripts use Visible
}

}  // namespace Kestrune::UI
