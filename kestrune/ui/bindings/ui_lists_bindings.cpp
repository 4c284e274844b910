#include "kestrune/ui/bindings/ui_lists_bindings.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "engine/core/component.h"
#include "engine/script/bind.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/types/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "kestrune/ui/lists/chat_system.h"
#include "kestrune/ui/lists/chat_ui.h"
#include "kestrune/ui/lists/dynamic_size_scroll_view.h"
#include "kestrune/ui/lists/emoji_text.h"
#include "kestrune/ui/lists/register_types.h"

namespace Kestrune::UI {

namespace {

using Engine::Script::Bind;
using Engine::Script::LuaFunction;
using Engine::Script::LuaRef;
using Engine::Script::LuaTable;

bool HasMember(const Engine::TypeInfo& type, const std::string& name) {
    for (const Engine::ScriptMember& m : type.script.members)
        if (m.name == name) return true;
    return false;
}

ChatSystem::MessageKind Kind(int kind) {
    if (kind != 0 && kind != 1)
        throw std::invalid_argument("ChatSystem.AddChatData: the kind " + std::to_string(kind) +
                                    " is no MessageKind (0 Normal, 1 Sticker)");
    return static_cast<ChatSystem::MessageKind>(kind);
}

ChatSystem::ChatData& Bound(ChatSystem::ChatUI& view, const char* member) {
    if (!view.bindData)
        throw std::logic_error(std::string("ChatSystem.ChatUI.") + member + ": the view shows no message");
    return *view.bindData;
}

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
            std::optional<std::string> plain;
            std::string out = EmojiText::ChangEmojiText(text, size, &plain);
            return std::make_tuple(std::move(out), std::move(plain));
        });

    using View = ChatSystem::ChatUI;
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
                    if (!sys) throw std::invalid_argument("ChatSystem.ChatUI.SetData: the chat log is none");
                    v.SetData(Bound(v, "SetData"), *sys);
                })
        .Method("SetPos", [](View& v, ChatSystem* sys) {
            if (!sys) throw std::invalid_argument("ChatSystem.ChatUI.SetPos: the chat log is none");
            v.SetPos(Bound(v, "SetPos"), *sys);
        });
}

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

}  // namespace

void RegisterUiListsScriptBindings(Engine::TypeRegistry& r) {
    RegisterUiListsTypes(r);
    if (HasMember(r.Get<ChatSystem>(), "AddChatData")) return;  // members are appended: bind once
    BindChat(r);
    BindDynamicSizeScrollView(r);
}

}  // namespace Kestrune::UI
