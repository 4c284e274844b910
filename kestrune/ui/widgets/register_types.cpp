/*
 * Describes the widget classes to the type registry: a chain names a type, its base where one is
 * given, and the fields or enum values exposed under string names. The engine, event and device
 * registrations run first, since classes here build on them, and nested types come before the
 * classes that contain them. The strings are separate from the C++ identifiers, so renaming a
 * member leaves its registered name alone until the string is edited too. State such as
 * MultiStyle's name map and the helpers' cached references is left out, as the components rebuild
 * it at run time.
 */
#include "kestrune/ui/widgets/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/core/device/register_types.h"
#include "kestrune/ui/events/register_types.h"
#include "kestrune/ui/widgets/graphic_color_helper.h"
#include "kestrune/ui/widgets/multi_style.h"
#include "kestrune/ui/widgets/ui_button_helper.h"
#include "kestrune/ui/widgets/ui_dropdown.h"
#include "kestrune/ui/widgets/ui_easy_command.h"
#include "kestrune/ui/widgets/ui_extensions.h"
#include "kestrune/ui/widgets/ui_image.h"
#include "kestrune/ui/widgets/ui_input_field.h"
#include "kestrune/ui/widgets/ui_rect_transform_helper.h"
#include "kestrune/ui/widgets/ui_scroll_rect.h"
#include "kestrune/ui/widgets/ui_slider.h"
#include "kestrune/ui/widgets/ui_toggle.h"
#include "kestrune/ui/widgets/ui_toggle_change.h"

namespace Kestrune::UI {

void RegisterUiWidgetsTypes(Engine::TypeRegistry& r) {
    Engine::RegisterUiTypes(r);
    RegisterUiEventsTypes(r);
    RegisterCoreDeviceTypes(r);
    // The five types up to UIInputField add no fields here; UIDropdown's onChanged and parameter,
    // for example, are left out, being a function object and a script reference.
    r.Register<UISlider, Engine::Slider>("Kestrune.UI.UISlider");
    r.Register<UIDropdown, Engine::Dropdown>("Kestrune.UI.UIDropdown");
    r.Register<UIToggle, Engine::Toggle>("Kestrune.UI.UIToggle");
    r.Register<UIImage, Engine::SpriteImage>("Kestrune.UI.UIImage");
    r.Register<UIInputField, Engine::InputField>("Kestrune.UI.UIInputField");
    r.Register<UIScrollRect, Engine::ScrollRect>("Kestrune.UI.UIScrollRect")
        .Field("loop", &UIScrollRect::loop)
        .Field("flickBoost", &UIScrollRect::flickBoost)
        .Field("item", &UIScrollRect::item)
        .Field("startCorner", &UIScrollRect::startCorner)
        .Field("padding", &UIScrollRect::padding)
        .Field("cellSize", &UIScrollRect::cellSize)
        .Field("spacing", &UIScrollRect::spacing)
        .Field("constraint", &UIScrollRect::constraint)
        .Field("constraintCount", &UIScrollRect::constraintCount)
        .Field("startAxis", &UIScrollRect::startAxis)
        .Field("gradientSize", &UIScrollRect::gradientSize)
        .Field("gradientRect", &UIScrollRect::gradientRect)
        .Field("centerOnItem", &UIScrollRect::centerOnItem);
    r.Register<UIExtensions>("Kestrune.UI.UIExtensions");

    // The cached _graphic is not listed because graphic() finds it again on first use.
    r.Register<GraphicColorHelper, Engine::Behaviour>("Kestrune.UI.GraphicColorHelper")
        .Field("colors", &GraphicColorHelper::colors);
    // Registered ahead of MultiStyle, whose _Styles is a vector of these.
    r.Register<MultiStyle::StyleSet>("Kestrune.UI.MultiStyle.StyleSet")
        .Field("StyleName", &MultiStyle::StyleSet::StyleName)
        .Field("OnActivate", &MultiStyle::StyleSet::OnActivate)
        .Field("OnInactivate", &MultiStyle::StyleSet::OnInactivate);
    // currentStyle_ is not a field, so no style is current until ApplyStyle succeeds: the index
    // starts at -1, and until then activation changes only _IsActivate.
    r.Register<MultiStyle, Engine::Behaviour>("Kestrune.UI.MultiStyle")
        .Field("_Styles", &MultiStyle::_Styles)
        .Hidden()  // authored content
        .Field("_IsActivate", &MultiStyle::_IsActivate);
    // The strings pair with enumerators, not numbers; a new ButtonState needs its own Value line
    // to be known by name.
    r.RegisterEnum<UIButtonHelper::ButtonState>("Kestrune.UI.UIButtonHelper.ButtonState")
        .Value("Common", UIButtonHelper::ButtonState::Common)
        .Value("Highlight", UIButtonHelper::ButtonState::Highlight)
        .Value("Disable", UIButtonHelper::ButtonState::Disable)
        .Value("Press", UIButtonHelper::ButtonState::Press);
    // State and Events stay paired in one entry; switching by state uses the first entry that
    // matches, so the list order counts.
    r.Register<UIButtonHelper::ButtonStateInfo>("Kestrune.UI.UIButtonHelper.ButtonStateInfo")
        .Field("State", &UIButtonHelper::ButtonStateInfo::State)
        .Field("Events", &UIButtonHelper::ButtonStateInfo::Events);
    // The base comes from the core device module, whose types are registered at the top.
    r.Register<UIButtonHelper, EventRegister>("Kestrune.UI.UIButtonHelper")
        .Field("buttonStateInfos", &UIButtonHelper::buttonStateInfos);
    r.Register<RectTransformData::PositionData>("Kestrune.UI.RectTransformData.PositionData")
        .Field("Pos", &RectTransformData::PositionData::Pos);
    r.Register<RectTransformData::SizeData>("Kestrune.UI.RectTransformData.SizeData")
        .Field("Width", &RectTransformData::SizeData::Width)
        .Field("Height", &RectTransformData::SizeData::Height);
    r.Register<RectTransformData::ScaleData>("Kestrune.UI.RectTransformData.ScaleData")
        .Field("Scale", &RectTransformData::ScaleData::Scale);
    r.Register<RectTransformData>("Kestrune.UI.RectTransformData")
        .Field("Position", &RectTransformData::Position)
        .Field("Size", &RectTransformData::Size)
        .Field("Scale", &RectTransformData::Scale);
    r.Register<UIRectTransformHelper, Engine::Behaviour>("Kestrune.UI.UIRectTransformHelper")
        .Field("UIRectransforms", &UIRectTransformHelper::UIRectransforms);
    r.Register<UIToggleChange, Engine::Behaviour>("Kestrune.UI.UIToggleChange")
        .Field("_isOn", &UIToggleChange::_isOn)
        .Field("_isNotOn", &UIToggleChange::_isNotOn);
    // The registered name carries this module's namespace, which keeps it distinct from
    // Engine::Color32.
    r.Register<Color32>("Kestrune.UI.Color32")
        .Field("r", &Color32::r)
        .Field("g", &Color32::g)
        .Field("b", &Color32::b)
        .Field("a", &Color32::a);
    // _Colors, _Vector2 and _Sprites are indexed by the command methods, so reordering their
    // entries changes what a given index selects.
    r.Register<UIEasyCommand, Engine::Behaviour>("Kestrune.UI.UIEasyCommand")
        .Field("_Text", &UIEasyCommand::_Text)
        .Field("_Image", &UIEasyCommand::_Image)
        .Field("_RawImage", &UIEasyCommand::_RawImage)
        .Field("_Colors", &UIEasyCommand::_Colors)
        .Field("_RectTransform", &UIEasyCommand::_RectTransform)
        .Field("_Vector2", &UIEasyCommand::_Vector2)
        .Field("_Sprites", &UIEasyCommand::_Sprites);
}

}  // namespace Kestrune::UI
