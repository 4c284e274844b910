#pragma once
// ChatSystem::ChatUI: one reusable row view made from the chat panel's row template
// "Content_Panel" (children "Content_text", "Text_System_Message", "GroupHead", ...). Shows a chat
// message (avatar, frame, level badge, name, time, and a text bubble or a sticker) or a system
// message; own messages are mirrored against other players'. Each message's script may
// customise the row through its hotfix function.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/script/lua_ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "kestrune/ui/events/ui_event.h"
#include "kestrune/ui/lists/chat_system.h"
#include "kestrune/ui/text/ui_text.h"
#include "kestrune/ui/textures/ui_raw_image.h"
#include "kestrune/ui/widgets/ui_image.h"

namespace Kestrune::UI {

class ChatSystem::ChatUI {
public:
    ChatData* bindData = nullptr;
    Engine::Script::LuaRef bindMessage;
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<Engine::RectTransform> contentText;
    float frameHeight = 0;
    Engine::Ref<UIText> textName, textLevel, textTime, textSystemMessage, textMessage;
    Engine::Ref<Engine::VerticalLayoutGroup> contentTextLayout;
    Engine::Ref<Engine::FlowLayoutGroup> messageLayout;
    Engine::Ref<UIImage> textBaseImage;
    Engine::Ref<Engine::LayoutElement> textBaseLayoutElement;
    Engine::Ref<Engine::Transform> iconRoot;
    Engine::Ref<UIRawImage> rawImageIcon, rawImageIconFrame, rawImageSticker;
    Engine::Ref<Engine::LayoutElement> layoutElement;
    Engine::Ref<UIEvent> clickEvent, iconClickEvent;
    Engine::Ref<Engine::CanvasGroup> systemMessageRenderer;
    std::vector<Engine::Ref<Engine::CanvasGroup>> chatMessageRenderers;
    Engine::TextAnchor messageLayoutChildAlignment = Engine::TextAnchor::UpperLeft;
    // A sequence table of what the panel's customisation function made for this row, or none.
    Engine::Script::LuaRef hotfixComponents;

    // Fills the fields from the row `root` (named "Content_Panel_{index + 1}"); throws
    // std::invalid_argument naming a missing child. Leaves the row inactive.
    void Setup(Engine::GameObject& root, int index);
    // Fills hotfixComponents with make(k, row root) for k = 0 .. count - 1 (errors logged).
    void MakeHotfixComponents(const Engine::Script::LuaFunction& make, int count);
    void SetData(ChatData& message, ChatSystem& sys);
    void SetPos(const ChatData& message, const ChatSystem& sys);
    Engine::GameObject* gameObject() const { return rectTransform ? rectTransform->gameObject() : nullptr; }
};

}  // namespace Kestrune::UI
