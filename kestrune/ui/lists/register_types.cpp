/*
 * Describes the list and chat components to the type registry under fixed names.
 * RegisterUiListsTypes first runs the registration functions for the engine UI, widgets, text and
 * textures, then adds its own enums and classes. Entries pair a string with a C++ type, enum value
 * or member pointer, and the two are independent: renaming a member leaves the registered name as
 * it was. Enums come ahead of the class they are nested in.
 */
#include "kestrune/ui/lists/register_types.h"

#include "engine/types/type_registry.h"
#include "engine/ui/register_types.h"
#include "kestrune/ui/lists/chat_system.h"
#include "kestrune/ui/lists/chat_ui.h"
#include "kestrune/ui/lists/circle_list.h"
#include "kestrune/ui/lists/ui_drag.h"
#include "kestrune/ui/lists/ui_scale_tab_group.h"
#include "kestrune/ui/lists/ui_tab_group.h"
#include "kestrune/ui/lists/dynamic_size_scroll_view.h"
#include "kestrune/ui/text/register_types.h"
#include "kestrune/ui/textures/register_types.h"
#include "kestrune/ui/widgets/register_types.h"

namespace Kestrune::UI {

void RegisterUiListsTypes(Engine::TypeRegistry& r) {
    // These four run again whenever this function does, so repeated registration has to be
    // harmless in them too.
    Engine::RegisterUiTypes(r);
    RegisterUiWidgetsTypes(r);
    RegisterUiTextTypes(r);
    RegisterUiTexturesTypes(r);
    // Values are listed by hand, so a new enumerator in ChatSystem needs its own Value line here
    // to be known by name.
    r.RegisterEnum<ChatSystem::MessageState>("Kestrune.UI.ChatSystem.MessageState")
        .Value("ChatMessage", ChatSystem::MessageState::ChatMessage)
        .Value("SystemMessage", ChatSystem::MessageState::SystemMessage);
    r.RegisterEnum<ChatSystem::MessageKind>("Kestrune.UI.ChatSystem.MessageKind")
        .Value("Normal", ChatSystem::MessageKind::Normal)
        .Value("Sticker", ChatSystem::MessageKind::Sticker);
    // Nested script classes are registered before the class that holds them.
    r.Register<DynamicSizeScrollView>("Kestrune.UI.DynamicSizeScrollView");
    r.Register<ChatSystem::ChatUI>("Kestrune.UI.ChatSystem.ChatUI");
    // The second template argument names the engine base class; DynamicSizeScrollView and ChatUI
    // above are registered without one.
    r.Register<ChatSystem, Engine::Behaviour>("Kestrune.UI.ChatSystem")
        .Field("backgroundSelf", &ChatSystem::backgroundSelf)
        .Field("backgroundOther", &ChatSystem::backgroundOther)
        .Field("UseOffsetMode", &ChatSystem::UseOffsetMode);
    // Hidden() stands after the field it applies to, so a field inserted between the two would
    // take over the mark. Here the first four fields have it and the rest, from CenterObj on, do
    // not.
    r.Register<CircleList, Engine::Behaviour>("Kestrune.UI.CircleList")
        .Field("_maxObjCount", &CircleList::_maxObjCount)
        .Hidden()
        .Field("_minObjCount", &CircleList::_minObjCount)
        .Hidden()
        .Field("_dataSwitchArea", &CircleList::_dataSwitchArea)
        .Hidden()
        .Field("_slowRange", &CircleList::_slowRange)
        .Hidden()
        .Field("CenterObj", &CircleList::CenterObj)
        .Field("ObjItemList", &CircleList::ObjItemList)
        .Field("MoveXValue", &CircleList::MoveXValue)
        .Field("MoveSce", &CircleList::MoveSce)
        .Field("ObjItem", &CircleList::ObjItem)
        .Field("ObjPointMask", &CircleList::ObjPointMask)
        .Field("CenterX", &CircleList::CenterX)
        .Field("CenterY", &CircleList::CenterY)
        .Field("RadiusX", &CircleList::RadiusX)
        .Field("RadiusY", &CircleList::RadiusY)
        .Field("MinScale", &CircleList::MinScale)
        .Field("MaxScale", &CircleList::MaxScale)
        .Field("Speed", &CircleList::Speed)
        .Field("AdjustArg", &CircleList::AdjustArg)
        .Field("OriginalRotation", &CircleList::OriginalRotation)
        .Field("IsAutoMove", &CircleList::IsAutoMove)
        .Field("IsOneMove", &CircleList::IsOneMove)
        .Field("IsFocus", &CircleList::IsFocus)
        .Field("AllowableValue", &CircleList::AllowableValue)
        .Field("FixedSlideY", &CircleList::FixedSlideY)
        .Field("FixSpeed", &CircleList::FixSpeed)
        .Field("SlowFixSpeed", &CircleList::SlowFixSpeed)
        .Field("MoveYRange", &CircleList::MoveYRange)
        .Field("FocusTimes", &CircleList::FocusTimes);
    r.RegisterEnum<UIScaleTabGroup::Direct>("Kestrune.UI.UIScaleTabGroup.Direct")
        .Value("Horizontal", UIScaleTabGroup::Direct::Horizontal)
        .Value("Vertical", UIScaleTabGroup::Direct::Vertical);
    // Covers the setup fields and the tab list. Running state such as currentCount, active, the
    // start times and the offset indices is left out; SetTabCount, SetActive and Show write it.
    r.Register<UIScaleTabGroup, Engine::Behaviour>("Kestrune.UI.UIScaleTabGroup")
        .Field("increaseDirect", &UIScaleTabGroup::increaseDirect)
        .Field("duration", &UIScaleTabGroup::duration)
        .Field("padding", &UIScaleTabGroup::padding)
        .Field("baseObject", &UIScaleTabGroup::baseObject)
        .Field("objects", &UIScaleTabGroup::objects)
        .Hidden();
    // elements and nowTime are not registered: tabs add themselves to elements in OnEnable, and
    // UpdateCurrentSizeY sets nowTime.
    r.Register<UITabGroup, Engine::Behaviour>("Kestrune.UI.UITabGroup")
        .Field("group", &UITabGroup::group)
        .Hidden()
        .Field("content", &UITabGroup::content)
        .Hidden()
        .Field("blendSpeed", &UITabGroup::blendSpeed)
        .Hidden();
    // Registered without fields: root, toggle and childBoard are looked up in OnEnable, and
    // CurrentSizeY is computed by UpdateCurrentSizeY.
    r.Register<UITabElement, Engine::Behaviour>("Kestrune.UI.UITabElement");
    // Registers the thresholds and the press feedback switch; the Lua handlers and Parameter are
    // not among the registered fields.
    r.Register<UIDrag, Engine::Behaviour>("Kestrune.UI.UIDrag")
        .Field("DragThreshold", &UIDrag::DragThreshold)
        .Field("PressThreshold", &UIDrag::PressThreshold)
        .Field("PressScale", &UIDrag::PressScale);
}

}  // namespace Kestrune::UI
