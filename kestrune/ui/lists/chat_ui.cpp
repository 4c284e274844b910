/*
 * Turns one instance of the row template into a reusable view and refills it for whichever record
 * is shown in it. Setup looks up the needed children and components once and throws if a required
 * one is absent, so SetData can use them without checks. MakeHotfixComponents needs the row root
 * found by Setup, and its table is later handed to each message's own hotfix. SetData writes
 * content and sizes from values already measured in the record, while SetPos only moves the row.
 * Since rows are recycled, SetData has to set or undo what the previous message left behind.
 */
#include "kestrune/ui/lists/chat_ui.h"

#include <charconv>
#include <lua.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "engine/script/script_error.h"

namespace Kestrune::UI {

namespace {

// Resolves a child by a path that may run through several levels, such as "Icon/RawImage_Icon". A
// missing child throws with the path and the parent's name, so the result is always a real object.
Engine::Transform& Child(Engine::Transform& parent, const char* path) {
    Engine::Transform* t = parent.Find(path);
    if (!t)
        throw std::invalid_argument(std::string("ChatSystem.Init: the row template has no \"") + path +
                                    "\" under \"" + parent.gameObject()->name() + "\"");
    return *t;
}

// Component counterpart of Child: it throws instead of returning null, so use it only for parts
// the row can't work without.
template <class T>
T* Required(Engine::Transform& t) {
    T* c = t.gameObject()->GetComponent<T>();
    if (!c)
        throw std::invalid_argument("ChatSystem.Init: \"" + t.gameObject()->name() +
                                    "\" of the row template lacks a component the row needs");
    return c;
}

void SetAlpha(Engine::Graphic* g, float alpha) {
    if (g) g->color.a = alpha;
}

// Hides by alpha and raycast blocking together, leaving the object active. Alpha alone would let
// an invisible half of the row still catch clicks meant for the other half.
void Show(Engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;
}

}  // namespace

void ChatSystem::ChatUI::Setup(Engine::GameObject& root, int index) {
    root.SetName("Content_Panel_" + std::to_string(index + 1));
    Engine::Transform& row = *root.transform();
    rectTransform = Required<Engine::RectTransform>(row);
    Engine::Transform& column = Child(row, "Content_text");
    contentText = Required<Engine::RectTransform>(column);
    contentTextLayout = Required<Engine::VerticalLayoutGroup>(column);
    Engine::Transform& message = Child(column, "Message");
    messageLayout = Required<Engine::FlowLayoutGroup>(message);
    Engine::Transform& textMessageT = Child(column, "Message/Text_Message");
    textMessage = Required<UIText>(textMessageT);
    clickEvent = Required<UIEvent>(textMessageT);
    // The parent of Text_Message is the "Message" object itself, so the bubble image and its
    // layout element sit on the same object as messageLayout.
    textBaseImage = Required<UIImage>(*textMessageT.parent());
    textBaseLayoutElement = Required<Engine::LayoutElement>(*textMessageT.parent());
    rawImageSticker = Required<UIRawImage>(Child(column, "Message/RawImage_Sticker"));
    Engine::Transform& system = Child(row, "Text_System_Message");
    textSystemMessage = Required<UIText>(system);
    systemMessageRenderer = Required<Engine::CanvasGroup>(system);
    Engine::Transform& head = Child(row, "GroupHead");
    iconRoot = &head;
    Engine::Transform& base = Child(head, "BaseUIHead");
    rawImageIcon = Required<UIRawImage>(Child(base, "Icon/RawImage_Icon"));
    textLevel = Required<UIText>(Child(base, "Image_Level/Text_Level"));
    rawImageIconFrame = Required<UIRawImage>(Child(base, "Icon/RawImage_Frame"));
    iconClickEvent = Required<UIEvent>(Child(base, "Icon"));
    Engine::Transform& nameLine = Child(column, "Text_Name");
    textName = Required<UIText>(Child(nameLine, "Text"));
    textTime = Required<UIText>(Child(nameLine, "Text_Time"));
    // Looked up without Required, so this may stay null when the root has no such component.
    layoutElement = root.GetComponent<Engine::LayoutElement>();

    textTime->gameObject()->SetActive(true);
    textSystemMessage->gameObject()->SetActive(true);
    // Height a chat row needs besides its message: name line, vertical padding and one gap. With a
    // 30 high name line, padding 4 and 4 and spacing 6 this gives 44. SetData later changes only
    // the left and right padding, so the sum stays valid.
    frameHeight = Required<Engine::RectTransform>(nameLine)->rect().height +
                  static_cast<float>(messageLayout->padding.top + messageLayout->padding.bottom) +
                  contentTextLayout->spacing;

    // The system text stands outside the layout, at the row's padding.
    auto* ignore = system.gameObject()->GetComponent<Engine::LayoutElement>();
    if (!ignore) ignore = system.gameObject()->AddComponent<Engine::LayoutElement>();
    ignore->ignoreLayout = true;
    auto* systemRect = Required<Engine::RectTransform>(system);
    // With the pivot at the top left, the row's padding maps straight to an offset; y is negated
    // because it grows upwards. Padding left 10 and top 8 gives (10, -8).
    systemRect->pivot = Engine::Vector2(0, 1);
    if (const auto* rowLayout = root.GetComponent<Engine::HorizontalLayoutGroup>())
        systemRect->anchoredPosition = Engine::Vector2(static_cast<float>(rowLayout->padding.left),
                                                       -static_cast<float>(rowLayout->padding.top));

    chatMessageRenderers = {Required<Engine::CanvasGroup>(head), Required<Engine::CanvasGroup>(column)};
    // Both halves start invisible until SetData picks the one that fits the message.
    for (const auto& group : chatMessageRenderers) group->alpha = 0;
    systemMessageRenderer->alpha = 0;
    SetAlpha(textMessage.Get(), 0);
}

void ChatSystem::ChatUI::MakeHotfixComponents(const Engine::Script::LuaFunction& make, int count) {
    lua_State* L = make.State();
    lua_createtable(L, count, 0);
    // k counts from 0 but Lua sequences start at 1, so the result for k = 0 lands in slot 1. A
    // call that throws or returns nothing still uses up its slot, which keeps later results at
    // their own index.
    for (int k = 0; k < count; ++k) {
        Engine::Script::LuaRef made;
        try {
            Engine::Script::LuaResults r = make.CallResults(k, rectTransform.Get());
            if (!r.empty()) made = r[0];
        } catch (const Engine::Script::ScriptError& e) {
            Engine::Debug::LogException(e);
        }
        made.Push(L);
        lua_rawseti(L, -2, k + 1);
    }
    // The reference is taken while the table is still on the stack; it keeps the table alive after
    // the pop restores the stack's balance.
    hotfixComponents = Engine::Script::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
}

// Expects messageHeight, textHeight and the text width to be measured beforehand. It doesn't set
// bindData or the position; those are left to the caller.
void ChatSystem::ChatUI::SetData(ChatData& message, ChatSystem& sys) {
    bindMessage = message.luaObject;
    rectTransform->sizeDelta.y = message.messageHeight;
    if (message.state == MessageState::SystemMessage) {
        SetAlpha(textMessage.Get(), 0);
        Show(systemMessageRenderer.Get(), true);
        for (const auto& group : chatMessageRenderers) Show(group.Get(), false);
        textSystemMessage->AssignText(message.message);
        if (auto* rt = textSystemMessage->gameObject()->GetComponent<Engine::RectTransform>())
            rt->sizeDelta.y = message.messageHeight;
    } else {
        messageLayout->childAlignment = message.messageLayoutChildAlignment;
        // Keeps the bubble at least as tall as its text plus padding: a text height of 40 with the
        // default padding of 24 gives 64.
        textBaseLayoutElement->minHeight = message.textHeight + sys.messagePaddingY;
        if (message.isSelf) {
            // Sibling order decides the layout order: index 1 puts the avatar after the text
            // column for own messages, index 0 before it for others.
            iconRoot->SetSiblingIndex(1);
            textBaseImage->LoadSprite(sys.backgroundSelf);
            textName->alignment = Engine::TextAnchor::MiddleRight;
            textTime->alignment = Engine::TextAnchor::MiddleLeft;
            contentTextLayout->childAlignment = Engine::TextAnchor::UpperRight;
            messageLayout->padding.left = sys.messagePaddingLeftSelf;
            messageLayout->padding.right = sys.messagePaddingRightSelf;
        } else {
            textBaseImage->LoadSprite(sys.backgroundOther);
            iconRoot->SetSiblingIndex(0);
            textName->alignment = Engine::TextAnchor::MiddleLeft;
            textTime->alignment = Engine::TextAnchor::MiddleRight;
            contentTextLayout->childAlignment = Engine::TextAnchor::UpperLeft;
            messageLayout->padding.left = sys.messagePaddingLeftOther;
            messageLayout->padding.right = sys.messagePaddingRightOther;
        }
        SetAlpha(textMessage.Get(), 1);
        Show(systemMessageRenderer.Get(), false);
        for (const auto& group : chatMessageRenderers) Show(group.Get(), true);
        rawImageIcon->SetTexture(message.icon, {});
        // Without a frame the old texture is released and the image disabled, otherwise a recycled
        // row would keep showing the previous sender's frame.
        if (message.iconFrame.empty()) {
            rawImageIconFrame->ReleaseTexture();
            rawImageIconFrame->SetEnabled(false);
        } else {
            rawImageIconFrame->SetTexture(message.iconFrame, {});
            rawImageIconFrame->SetEnabled(true);
        }
        // A negative level yields an empty text, which hides the badge below; level 0 still shows
        // "0". Sixteen chars are ample, as a non-negative int32 has at most ten digits.
        char level[16];
        const auto end =
            message.level < 0 ? level : std::to_chars(level, level + sizeof level, message.level).ptr;
        textLevel->AssignText(std::string_view(level, static_cast<size_t>(end - level)));
        if (Engine::Transform* badge = textLevel->transform()->parent())
            badge->gameObject()->SetActive(!textLevel->text().empty());
        textName->AssignText(message.name);
        textTime->AssignText(message.time);
        // For a sticker, message holds the texture to load rather than text to display. Both
        // branches toggle both objects, since the row may have shown the other kind before.
        if (message.msgKind == MessageKind::Sticker) {
            textMessage->gameObject()->SetActive(false);
            rawImageSticker->gameObject()->SetActive(true);
            rawImageSticker->SetTexture(message.message, {});
        } else {
            textMessage->gameObject()->SetActive(true);
            textMessage->AssignText(message.message);
            rawImageSticker->gameObject()->SetActive(false);
        }
        // Runs after the standard content is in place, so the script can override it. An error is
        // logged and the rest of the row is still completed.
        if (message.hotfix.Valid()) {
            try {
                message.hotfix.Call(message.luaObject, hotfixComponents);
            } catch (const Engine::Script::ScriptError& e) {
                Engine::Debug::LogException(e);
            }
        }
        messageLayout->childAlignment = messageLayoutChildAlignment;
        if (auto* bubble = textBaseImage->gameObject()->GetComponent<Engine::RectTransform>())
            bubble->sizeDelta.x = message.textWidth() + sys.messagePaddingX;
    }
    // Activated last, so a row coming out of the pool appears only once its content is filled in.
    rectTransform->gameObject()->SetActive(true);
}

void ChatSystem::ChatUI::SetPos(const ChatData& message, const ChatSystem& sys) {
    rectTransform->anchoredPosition = Engine::Vector2(sys.itemBeginPosX, message.posY());
}

}  // namespace Kestrune::UI
