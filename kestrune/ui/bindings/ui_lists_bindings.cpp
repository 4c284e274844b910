/*
 * Exposes the chat log, the scrolling and circular lists, the tab groups and the drag handler to
 * scripts. The entry point at the end registers the native types, then runs one binding function
 * per group; finding a member that is already bound turns a repeated call into a no-op. Many
 * members map straight to a native method or field. Lambdas step in where a script value has to be
 * checked, converted or moved first, so a bad kind or missing event data ends in an exception
 * before the native method runs.
 */
#include "kestrune/ui/bindings/ui_lists_bindings.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "engine/core/component.h"
#include "engine/script/bind.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/types/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "kestrune/ui/widgets/ui_scroll_rect.h"
#include "kestrune/ui/lists/chat_system.h"
#include "kestrune/ui/lists/chat_ui.h"
#include "kestrune/ui/lists/circle_list.h"
#include "kestrune/ui/lists/ui_drag.h"
#include "kestrune/ui/lists/ui_scale_tab_group.h"
#include "kestrune/ui/lists/ui_tab_group.h"
#include "kestrune/ui/lists/dynamic_size_scroll_view.h"
#include "kestrune/ui/lists/emoji_text.h"
#include "kestrune/ui/lists/register_types.h"

namespace Kestrune::UI {

namespace {

using Engine::Script::Bind;
using Engine::Script::LuaFunction;
using Engine::Script::LuaRef;
using Engine::Script::LuaTable;

// Scans by exact name only and can't tell overloads apart. That is enough for its one use, telling
// whether a type has had its script members appended.
bool HasMember(const Engine::TypeInfo& type, const std::string& name) {
    for (const Engine::ScriptMember& m : type.script.members)
        if (m.name == name) return true;
    return false;
}

// Scripts pass the kind as a plain number, and a bare cast would accept any integer. Checking
// first means 1 becomes Sticker, while 2 or -1 throws with the offending number in the message.
ChatSystem::MessageKind Kind(int kind) {
    if (kind != 0 && kind != 1)
        throw std::invalid_argument("ChatSystem.AddChatData: the kind " + std::to_string(kind) +
                                    " is no MessageKind (0 Normal, 1 Sticker)");
    return static_cast<ChatSystem::MessageKind>(kind);
}

// Returns a reference to the record the view is showing, not a copy, so it must not be kept past
// the call. A view that shows nothing throws, and `member` only serves to name the calling method
// in that message.
ChatSystem::ChatData& Bound(ChatSystem::ChatUI& view, const char* member) {
    if (!view.bindData)
        throw std::logic_error(std::string("ChatSystem.ChatUI.") + member + ": the view shows no message");
    return *view.bindData;
}

// Binds the two enums, the chat log and its row view. The entry point looks for the name
// AddChatData bound here, so renaming it means changing that lookup as well, or a second
// registration would append everything again.
void BindChat(Engine::TypeRegistry& r) {
    Engine::Script::BindEnum<ChatSystem::MessageState>(r);
    Engine::Script::BindEnum<ChatSystem::MessageKind>(r);
    Bind<ChatSystem>(r)
        .StaticProperty("Instance", [] { return ChatSystem::Instance(); })
        .Property("MessageMinWidth", &ChatSystem::MessageMinWidth, &ChatSystem::SetMessageMinWidth)
        .Property("MessageMaxWidth", &ChatSystem::MessageMaxWidth, &ChatSystem::SetMessageMaxWidth)
        .Method(
            "Init",
            [](ChatSystem& c, UIScrollRect* scrollRect, float itemBeginPosX, int32_t maxItems,
               int32_t poolItems, LuaFunction onClickMessage, LuaFunction onClickIcon, int32_t selfChatOffset,
               int32_t otherChatOffset, int32_t uiHotfixCount, LuaFunction uiHotfix) {
                // The callbacks arrive by value, so this lambda owns its references and moves them
                // on instead of copying them.
                c.Init(scrollRect, itemBeginPosX, maxItems, poolItems, std::move(onClickMessage),
                       std::move(onClickIcon), selfChatOffset, otherChatOffset, uiHotfixCount,
                       std::move(uiHotfix));
            })
        .Method("InitParameter", &ChatSystem::InitParameter)
        .Method("ClearData", &ChatSystem::ClearData)
        .Method("AddChatData",
                [](ChatSystem& c, const std::string& from, const std::string& iconName,
                   const std::string& iconFrame, bool isSelf, int kind, const std::string& name,
                   int32_t level, const std::string& time, const std::string& msg, LuaTable luaObject,
                   LuaFunction hotfix, float height) {
                    // The kind is converted while the arguments are evaluated, so an invalid
                    // number throws before AddChatData starts and no message is added.
                    c.AddChatData(from, iconName, iconFrame, isSelf, Kind(kind), name, level, time, msg,
                                  std::move(luaObject), std::move(hotfix), height);
                })
        .Method("AddSysData",
                [](ChatSystem& c, const std::string& msg, const std::string& name, LuaTable luaObject,
                   float height) { c.AddSysData(msg, name, std::move(luaObject), height); })
        .Method("GetMessagesLayout", &ChatSystem::GetMessagesLayout)
        .Method("OnScroll", &ChatSystem::OnScroll)
        .Method("GetPosY", &ChatSystem::GetPosY)
        .Method("GetTotalHeight", &ChatSystem::GetTotalHeight)
        .Static("ChangEmojiText",
                [](const std::string& text) { return EmojiText::ChangEmojiText(text, -1, nullptr); })
        .Static("ChangEmojiText", [](const std::string& text, int size) {
            // The overload with a size returns two values to the script: the converted text and
            // the plain text. The second stays an empty optional if the conversion doesn't fill
            // it. The overload without a size passes -1 and no output pointer, and returns the
            // text alone.
            std::optional<std::string> plain;
            // The conversion needs its own statement: inside make_tuple the order of evaluation is
            // unspecified, and `plain` could be moved out before it is filled.
            std::string out = EmojiText::ChangEmojiText(text, size, &plain);
            return std::make_tuple(std::move(out), std::move(plain));
        });

    using View = ChatSystem::ChatUI;
    // The widget properties have a getter and no setter, so scripts can work on a row's widgets
    // but can't replace them. bindMessage and hotfixComponents are writable, since they hold
    // script values.
    Bind<View>(r)
        .Property(
            "bindMessage", [](const View& v) { return v.bindMessage; },
            [](View& v, LuaRef message) { v.bindMessage = std::move(message); })
        .Property("textName", [](const View& v) { return v.textName.Get(); })
        .Property("textLevel", [](const View& v) { return v.textLevel.Get(); })
        .Property("textTime", [](const View& v) { return v.textTime.Get(); })
        .Property("textSystemMessage", [](const View& v) { return v.textSystemMessage.Get(); })
        .Property("textMessage", [](const View& v) { return v.textMessage.Get(); })
        .Property("textBaseImage", [](const View& v) { return v.textBaseImage.Get(); })
        .Property("rawImageIcon", [](const View& v) { return v.rawImageIcon.Get(); })
        .Property("rawImageIconFrame", [](const View& v) { return v.rawImageIconFrame.Get(); })
        .Property("rawImageSticker", [](const View& v) { return v.rawImageSticker.Get(); })
        .Property("iconRoot", [](const View& v) { return v.iconRoot.Get(); })
        .Property("clickEvent", [](const View& v) { return v.clickEvent.Get(); })
        .Property("iconClickEvent", [](const View& v) { return v.iconClickEvent.Get(); })
        .Property(
            "hotfixComponents", [](const View& v) { return v.hotfixComponents; },
            [](View& v, LuaRef components) { v.hotfixComponents = std::move(components); })
        // Scripts refill or place a view from the record it shows.
        .Method("SetData",
                [](View& v, ChatSystem* sys) {
                    // Both conditions are checked before anything is drawn: first that a chat log
                    // was passed, as it is dereferenced below, then, through Bound, that the view
                    // shows a record.
                    if (!sys) throw std::invalid_argument("ChatSystem.ChatUI.SetData: the chat log is none");
                    v.SetData(Bound(v, "SetData"), *sys);
                })
        .Method("SetPos", [](View& v, ChatSystem* sys) {
            if (!sys) throw std::invalid_argument("ChatSystem.ChatUI.SetPos: the chat log is none");
            v.SetPos(Bound(v, "SetPos"), *sys);
        });
}

// Scripts construct this scroll view themselves, which is why it is the one type here bound with a
// constructor. The three callbacks and the layout values are plain fields that a script can assign
// directly.
void BindDynamicSizeScrollView(Engine::TypeRegistry& r) {
    using D = DynamicSizeScrollView;
    Bind<D>(r)
        .Ctor<>()
        .Field("onGetHeight", &D::onGetHeight)
        .Field("onItemCreate", &D::onItemCreate)
        .Field("onItemSet", &D::onItemSet)
        .Field("itemBeginPosX", &D::itemBeginPosX)
        .Field("spaceSize", &D::spaceSize)
        .Field("dirY", &D::dirY)
        // Scripts hold rect transforms as components.
        .Method("Init",
                [](D& d, int32_t capacity, int32_t poolCapacity, Engine::Component* item,
                   Engine::Component* viewport, Engine::Component* content, float messagePivotY) {
                    // The casts narrow each component to the type Init takes. None, or a component
                    // that is no RectTransform, becomes null here and reaches Init as null.
                    d.Init(capacity, poolCapacity, dynamic_cast<Engine::RectTransform*>(item),
                           dynamic_cast<Engine::RectTransform*>(viewport),
                           dynamic_cast<Engine::RectTransform*>(content), messagePivotY);
                })
        .Method("SetCount", &D::SetCount)
        .Method("GetMessagesLayout", &D::GetMessagesLayout)
        .Method("SetDirty", &D::SetDirty)
        .Method("SetAllDirty", &D::SetAllDirty)
        .Method("Reset", &D::Reset)
        .Method("OnScroll", &D::OnScroll);
}

// Scripts may pass none for the event data of a simulated drag: a left-button pointer event.
template <class F>
void WithEventData(Engine::PointerEventData* data, F&& f) {
    // Real event data is used as it is, so changes made by the handler are visible to the caller.
    if (data) return f(*data);
    // The substitute event lives on the stack until f returns, so whatever f calls must not keep
    // its address.
    Engine::PointerEventData none(Engine::EventSystem::current());
    f(none);
}

// Both drag methods accept none and go through WithEventData, so a script can start or end a drag
// without a pointer event. The drag methods of the other types here throw on none instead.
void BindScrollRect(Engine::TypeRegistry& r) {
    using S = UIScrollRect;
    Bind<S>(r)
        .Field("onItemCreate", &S::onItemCreate)
        .Field("onItemChange", &S::onItemChange)
        .Field("onCenterChange", &S::onCenterChange)
        .Field("onScroll", &S::onScroll)
        .Field("onBeginDrag", &S::onBeginDrag)
        .Field("onEndDrag", &S::onEndDrag)
        .Property("centerIndex", [](const S& s) { return s.centerIndex(); })
        .Method("Initialize", &S::Initialize)
        .Method("Refresh", &S::Refresh)
        .Method("SetCenterIndex", &S::SetCenterIndex)
        .Method("OnBeginDrag",
                [](S& s, Engine::PointerEventData* e) { WithEventData(e, [&](auto& d) { s.OnBeginDrag(d); }); })
        .Method("OnEndDrag",
                [](S& s, Engine::PointerEventData* e) { WithEventData(e, [&](auto& d) { s.OnEndDrag(d); }); });
}

// The pointer methods come in pairs: OnPointerDown and OnPointerUp take event data, ignore it and
// forward to PointerDown and PointerUp, so none is fine for them. OnDrag does use its event and
// insists on one.
void BindCircleList(Engine::TypeRegistry& r) {
    using C = CircleList;
    Bind<C>(r)
        .Field("OnItemCreate", &C::OnItemCreate)
        .Field("OnItemChange", &C::OnItemChange)
        .Property("ItemRectTransformList", &C::ItemRectTransformList, &C::SetItemRectTransformList)
        .Method("SetCount", &C::SetCount)
        .Method("AddToRotateAngle", &C::AddToRotateAngle)
        .Method("Update", [](C& c) { c.Update(); })
        .Method("OnDrag",
                [](C& c, Engine::PointerEventData* e) {
                    // The native method takes a reference, so none has to be turned away before
                    // the dereference.
                    if (!e) throw std::invalid_argument("CircleList.OnDrag: the event data is none");
                    c.OnDrag(*e);
                })
        .Method("SetSpeed", &C::SetSpeed)
        .Method("OnPointerDown", [](C& c, Engine::PointerEventData*) { c.PointerDown(); })
        .Method("PointerDown", &C::PointerDown)
        .Method("OnPointerUp", [](C& c, Engine::PointerEventData*) { c.PointerUp(); })
        .Method("PointerUp", &C::PointerUp)
        .Method("ReSetItemPos", &C::ReSetItemPos)
        .Method("SaveItemPos", &C::SaveItemPos)
        .Method("SetSlideIn", &C::SetSlideIn)
        .Method("SetSlideOut", &C::SetSlideOut)
        .Method("SetAlpha", &C::SetAlpha)
        .Method("SetFadeOut", &C::SetFadeOut)
        .Method("ItemCreate", &C::ItemCreate)
        .Method("ItemChange", &C::ItemChange);
}

// Binds the direction enum along with the group that declares it, then the tab element and the tab
// group.
void BindTabGroups(Engine::TypeRegistry& r) {
    using G = UIScaleTabGroup;
    Engine::Script::BindEnum<G::Direct>(r);
    Bind<G>(r)
        .Property(
            "rectTransform", [](const G& g) { return g.rectTransform.Get(); },
            [](G& g, Engine::RectTransform* rt) { g.rectTransform = rt; })
        .Method("SetTabCount", &G::SetTabCount)
        .Method("SetActive", &G::SetActive)
        .Method("Show", [](G& g) { g.Show(); })
        .Method("ShowDirect", [](G& g) { g.ShowDirect(); });
    Bind<UITabElement>(r).Method("UpdateCurrentSizeY", &UITabElement::UpdateCurrentSizeY);
    // The braces matter: written with parentheses, this statement would declare a variable named r
    // instead of creating a binding from the registry. No members are chained, so the binding adds
    // none of its own.
    Bind<UITabGroup>{r};
}

// The handler fields are assigned by scripts, and Parameter carries any script value along with
// the object. The three pointer methods can also be called from a script to simulate input, but
// each one needs real event data.
void BindDrag(Engine::TypeRegistry& r) {
    Bind<UIDrag>(r)
        .Field("OnDragHandler", &UIDrag::OnDragHandler)
        .Field("OnScaleHandler", &UIDrag::OnScaleHandler)
        .Field("OnClickHandler", &UIDrag::OnClickHandler)
        .Field("OnPointerDownHandler", &UIDrag::OnPointerDownHandler)
        .Field("OnPointerUpHandler", &UIDrag::OnPointerUpHandler)
        .Property(
            "Parameter", [](const UIDrag& d) { return d.Parameter; },
            [](UIDrag& d, LuaRef value) { d.Parameter = std::move(value); })
        .Method("ResetState", &UIDrag::ResetState)
        .Method("OnPointerDown",
                [](UIDrag& d, Engine::PointerEventData* e) {
                    // Checked here because the native handler takes a reference; the message names
                    // the method so the script error can be traced. The two methods below do the
                    // same.
                    if (!e) throw std::invalid_argument("UIDrag.OnPointerDown: the event data is none");
                    d.OnPointerDown(*e);
                })
        .Method("OnPointerUp",
                [](UIDrag& d, Engine::PointerEventData* e) {
                    if (!e) throw std::invalid_argument("UIDrag.OnPointerUp: the event data is none");
                    d.OnPointerUp(*e);
                })
        .Method("OnPointerClick", [](UIDrag& d, Engine::PointerEventData* e) {
            if (!e) throw std::invalid_argument("UIDrag.OnPointerClick: the event data is none");
            d.OnPointerClick(*e);
        });
}

}  // namespace

// Can be called repeatedly: the first call binds, and later ones return at the check after the
// type registration.
void RegisterUiListsScriptBindings(Engine::TypeRegistry& r) {
    // Types come first, because the check below looks ChatSystem up in the registry and the
    // bindings attach members to registered types.
    RegisterUiListsTypes(r);
    // This one member stands for all six groups, so a new binding function belongs below this
    // line; above it, it would append its members again on every call.
    if (HasMember(r.Get<ChatSystem>(), "AddChatData")) return;  // members are appended: bind once
    BindChat(r);
    BindDynamicSizeScrollView(r);
    BindScrollRect(r);
    BindCircleList(r);
    BindTabGroups(r);
    BindDrag(r);
}

}  // namespace Kestrune::UI
