/*
 * Fills a TypeRegistry with names for the UI components, enums and plain records: an entry ties a
 * string to a C++ type, and its fields or values tie further strings to member pointers or
 * enumerators. One function does it in sequence: the core, render, content and sprite
 * registrations, then the UI types, with a UI base class entered before the classes that name it
 * and a nested enum before its class. The strings are independent of the C++ names, so renaming a
 * member leaves its registered name alone, while editing a string changes what a lookup has to ask
 * for.
 */
#include "engine/ui/register_types.h"

#include "engine/content/content_loaders.h"
#include "engine/core/core_types.h"
#include "engine/render/register_types.h"
#include "engine/types/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_animation.h"

namespace Engine {

// No flag marks the work as done: a repeated call runs the whole sequence again on the same
// registry, the four nested registrations included, so idempotence rests on the registry accepting
// an entry it already holds.
void RegisterUiTypes(TypeRegistry& r) {
    // These run first because entries below refer to types that this function does not enter
    // itself, such as Component and Behaviour as bases and Material inside a Ref.
    RegisterCoreTypes(r);
    RegisterRenderTypes(r);
    RegisterContentTypes(r);
    RegisterSpriteTypes(r);
    // A string is paired with its enumerator explicitly, so reordering the C++ enumerators cannot
    // shift the names. A new enumerator has no name until it gets a line here.
    r.RegisterEnum<RenderMode>("Engine.RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    // The registered name nests ScaleMode under CanvasScaler although the C++ enum sits directly
    // in the namespace. The string, not the C++ scope, is the key.
    r.RegisterEnum<ScaleMode>("Engine.CanvasScaler.ScaleMode")
        .Value("ConstantPixelSize", ScaleMode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize)
        .Value("ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize);
    // Names put the vertical part first and the horizontal part second; the nine entries cover the
    // full three by three grid.
    r.RegisterEnum<TextAnchor>("Engine.TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    // Overflow appears here and in the vertical enum below. The two are separate C++ types with
    // separate entries, so the shared value name stays unambiguous only together with its enum.
    r.RegisterEnum<HorizontalWrapMode>("Engine.HorizontalWrapMode")
        .Value("Wrap", HorizontalWrapMode::Wrap)
        .Value("Overflow", HorizontalWrapMode::Overflow);
    r.RegisterEnum<VerticalWrapMode>("Engine.VerticalWrapMode")
        .Value("Truncate", VerticalWrapMode::Truncate)
        .Value("Overflow", VerticalWrapMode::Overflow);
    // The EventSystems segment is used for this enum and the event data records, but not for the
    // EventSystem component, which is plain Engine.EventSystem.
    r.RegisterEnum<MoveDirection>("Engine.EventSystems.MoveDirection")
        .Value("Left", MoveDirection::Left)
        .Value("Up", MoveDirection::Up)
        .Value("Right", MoveDirection::Right)
        .Value("Down", MoveDirection::Down)
        .Value("None", MoveDirection::None);
    // SliderDirection is entered as a Direction nested in Slider, and ahead of the Slider entry
    // that has the direction field.
    r.RegisterEnum<SliderDirection>("Engine.Slider.Direction")
        .Value("LeftToRight", SliderDirection::LeftToRight)
        .Value("RightToLeft", SliderDirection::RightToLeft)
        .Value("BottomToTop", SliderDirection::BottomToTop)
        .Value("TopToBottom", SliderDirection::TopToBottom);

    // Has no base argument, as Rect is a plain value and not a component. Other such records below
    // follow the same form.
    r.Register<Rect>("Engine.Rect")
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    // The base is Component, as in the class declaration, not Behaviour. Only the five stored
    // values are named; the offsets and the rectangle are computed from them. With the defaults,
    // position 0, size 100 and pivot 0.5 give offsetMin -50 and offsetMax 50 on both axes.
    r.Register<RectTransform, Component>("Engine.RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    // The name scaleFactor maps to the member scaleFactorValue, so a search for the registered
    // name does not lead straight to the member.
    r.Register<Canvas, Behaviour>("Engine.Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("sortingLayerID", &Canvas::sortingLayerID)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("scaleFactor", &Canvas::scaleFactorValue);
    // This scaleFactor is the scaler's own member and distinct from the Canvas field of the same
    // name; each belongs to its own type's chain.
    r.Register<CanvasScaler, Behaviour>("Engine.CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    r.Register<CanvasGroup, Behaviour>("Engine.CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // Registered without fields: the type gets a name and a base, but no settings of its own are
    // reachable through this entry.
    r.Register<GraphicRaycaster, Behaviour>("Engine.GraphicRaycaster");
    r.Register<EventSystem, Behaviour>("Engine.EventSystem")
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    r.Register<StandaloneInputModule, Behaviour>("Engine.StandaloneInputModule");

    // The template arguments spell out the value type and the owning class instead of leaving them
    // to be deduced. They have to be changed together with the member's declaration.
    r.Register<Graphic, Behaviour>("Engine.Graphic")
        .Field<Color, Graphic>("color", &Graphic::color)
        .Field<bool, Graphic>("raycastTarget", &Graphic::raycastTarget)
        .Field<Ref<Material>, Graphic>("material", &Graphic::material);
    // Adds no fields, but has to be present before SpriteImage, which names Image as its base.
    r.Register<Image, Graphic>("Engine.Image");
    r.Register<SpriteImage, Image>("Engine.SpriteImage")
        .Field("sprite", &SpriteImage::sprite)
        .Field("fillAmount", &SpriteImage::fillAmount);
    r.Register<RawImage, Graphic>("Engine.RawImage")
        .Field("texture", &RawImage::texture)
        .Field("uvRect", &RawImage::uvRect);
    // The field text binds the underlying member text_, so access by this name works on the stored
    // string itself.
    r.Register<Text, Graphic>("Engine.Text")
        .Field("text", &Text::text_)
        .Field("fontSize", &Text::fontSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("maxVisibleCharacters", &Text::maxVisibleCharacters);

    // Selectable has a protected constructor and exists only as a base, yet it needs an entry so
    // that Button, Toggle, Slider, Dropdown and InputField can name it. Its hover, press and
    // selection flags are runtime state and get no names.
    r.Register<Selectable, Behaviour>("Engine.Selectable")
        .Field<bool, Selectable>("interactable", &Selectable::interactable)
        .Field<Ref<Graphic>, Selectable>("targetGraphic", &Selectable::targetGraphic);
    r.Register<Button, Selectable>("Engine.Button");
    r.Register<ToggleGroup, Behaviour>("Engine.ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // Both isOn and group bind the trailing-underscore members directly, so a write through the
    // registry runs no Toggle method.
    r.Register<Toggle, Selectable>("Engine.Toggle")
        .Field("isOn", &Toggle::isOn_)
        .Field("group", &Toggle::group_)
        .Field("graphic", &Toggle::graphic);
    // The range and value fields bind raw members, so writing them bypasses SetMinValue,
    // SetMaxValue and Set: no clamping, no redraw, no event. Slider::OnEnable makes up for the
    // clamping and the visuals. With a range of 0 to 1, a written value of 5 stays 5 until
    // OnEnable turns it into 1.
    r.Register<Slider, Selectable>("Engine.Slider")
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_);
    // A record rather than a component, named as if nested in Dropdown and entered just before it.
    r.Register<OptionData>("Engine.Dropdown.OptionData")
        .Field("text", &OptionData::text)
        .Field("image", &OptionData::image);
    // Here too options and value reach the stored members directly, whereas captionText and
    // itemHeight have the same name on both sides.
    r.Register<Dropdown, Selectable>("Engine.Dropdown")
        .Field("captionText", &Dropdown::captionText)
        .Field("itemHeight", &Dropdown::itemHeight)
        .Field("options", &Dropdown::options_)
        .Field("value", &Dropdown::value_);
    r.Register<DropdownItem, Behaviour>("Engine.DropdownItem");
    // The limit and the text are independent fields here: writing text stores into text_ directly,
    // whatever characterLimit holds.
    r.Register<InputField, Selectable>("Engine.InputField")
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("text", &InputField::text_);
    // The registered name drops the Data suffix of the C++ type, so the two names differ in more
    // than the namespace.
    r.Register<AnimationEventData>("Engine.AnimationEvent")
        .Field("time", &AnimationEventData::time)
        .Field("functionName", &AnimationEventData::functionName);
    r.Register<UIAnimation, Behaviour>("Engine.UIAnimation")
        .Field("length", &UIAnimation::length)
        .Field("loop", &UIAnimation::loop)
        .Field("playOnAwake", &UIAnimation::playOnAwake)
        .Field("events", &UIAnimation::events);
    // An empty root entry that lets the pointer and axis event records below share a base.
    r.Register<BaseEventData>("Engine.EventSystems.BaseEventData");
    // Handlers in the UI code also read button and eventSystem from this record; this list gives
    // neither of them a name.
    r.Register<PointerEventData, BaseEventData>("Engine.EventSystems.PointerEventData")
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("dragging", &PointerEventData::dragging);
    r.Register<AxisEventData, BaseEventData>("Engine.EventSystems.AxisEventData")
        .Field("moveVector", &AxisEventData::moveVector)
        .Field("moveDir", &AxisEventData::moveDir);
    // Entered before ScrollRect, whose movementType field has this enum as its type.
    r.RegisterEnum<ScrollRect::MovementType>("Engine.ScrollRect.MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
    // Names the settings only. The velocity, the drag state and the onValueChanged event belong to
    // the running object and are left out.
    r.Register<ScrollRect, Behaviour>("Engine.ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);

    // Comes before the layout groups, whose base has a padding field.
    r.Register<RectOffset>("Engine.RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    r.Register<LayoutElement, Behaviour>("Engine.LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
    r.Register<LayoutGroup, Behaviour>("Engine.LayoutGroup")
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
    // An intermediate class that carries the settings shared by the horizontal and the vertical
    // group, so that both can be entered without repeating them.
    r.Register<HorizontalOrVerticalLayoutGroup, LayoutGroup>("Engine.HorizontalOrVerticalLayoutGroup")
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    r.Register<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("Engine.HorizontalLayoutGroup");
    r.Register<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("Engine.VerticalLayoutGroup");
    r.RegisterEnum<GridLayoutGroup::Corner>("Engine.GridLayoutGroup.Corner")
        .Value("UpperLeft", GridLayoutGroup::Corner::UpperLeft)
        .Value("UpperRight", GridLayoutGroup::Corner::UpperRight)
        .Value("LowerLeft", GridLayoutGroup::Corner::LowerLeft)
        .Value("LowerRight", GridLayoutGroup::Corner::LowerRight);
    r.RegisterEnum<GridLayoutGroup::Axis>("Engine.GridLayoutGroup.Axis")
        .Value("Horizontal", GridLayoutGroup::Axis::Horizontal)
        .Value("Vertical", GridLayoutGroup::Axis::Vertical);
    r.RegisterEnum<GridLayoutGroup::Constraint>("Engine.GridLayoutGroup.Constraint")
        .Value("Flexible", GridLayoutGroup::Constraint::Flexible)
        .Value("FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount)
        .Value("FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount);
    // Derives from LayoutGroup directly, so it does not get the spacing of the horizontal and
    // vertical groups and has to name its own.
    r.Register<GridLayoutGroup, LayoutGroup>("Engine.GridLayoutGroup")
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    // These two field names start with a capital, matching the members and unlike the other fields
    // here. Lookups have to use that spelling.
    r.Register<FlowLayoutGroup, LayoutGroup>("Engine.FlowLayoutGroup")
        .Field("SpacingX", &FlowLayoutGroup::SpacingX)
        .Field("SpacingY", &FlowLayoutGroup::SpacingY);
    r.RegisterEnum<ContentSizeFitter::FitMode>("Engine.ContentSizeFitter.FitMode")
        .Value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained)
        .Value("MinSize", ContentSizeFitter::FitMode::MinSize)
        .Value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize);
    r.Register<ContentSizeFitter, Behaviour>("Engine.ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace Engine
