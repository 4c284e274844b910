#pragma once
// ChatSystem: the virtualised chat log. A bounded ring of message records, each measured once and
// placed one below the other in the scroll view's content; only the records that reach into the
// viewport are bound to a small pool of row views (ChatUI). Counts the other players' messages
// not yet seen whole. Driven by the scripts; main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/script/lua_ref.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kestrune/core/algorithm/limit_queue.h"
#include "kestrune/core/base/mono_singleton.h"
#include "kestrune/ui/widgets/ui_scroll_rect.h"

namespace Kestrune::UI {

class ChatSystem : public MonoSingleton<ChatSystem> {
public:
    enum class MessageState : int32_t { ChatMessage = 0, SystemMessage = 1 };
    enum class MessageKind : uint8_t { Normal = 0, Sticker = 1 };
    class ChatUI;

    struct ChatData {
        Engine::Script::LuaTable luaObject;
        Engine::Script::LuaFunction hotfix;
        int64_t order = 0;
        MessageState state = MessageState::ChatMessage;
        std::string from, icon, iconFrame;
        bool isSelf = false;
        std::string name;
        int32_t level = 0;
        std::string time;
        std::string originalMessage;
        std::string message;
        MessageKind msgKind = MessageKind::Normal;
        Engine::TextAnchor messageLayoutChildAlignment = Engine::TextAnchor::UpperLeft;
        bool read = false;
        float _height = 0;
        float messageHeight = 0;
        float textHeight = 0;
        float _textWidth = 0;
        double recordPosY = 0;
        float predictedPosY = 0;
        ChatSystem* sys = nullptr;
        ChatUI* bindUI = nullptr;

        float height() const { return _height; }
        // Also raw-sets "height" in the message table.
        void SetHeightProperty(float value);
        float textWidth() const { return _textWidth; }
        // Also raw-sets "textWidth" in the message table.
        void SetTextWidthProperty(float value);
        void Reset(bool resetPage) {
            bindUI = nullptr;
            read = resetPage;
        }
        // _textWidth := the message table's "textWidth".
        void GetTextWidth();
        void SetHeight(float value) { _height = value; }
        // The row's anchored y.
        float posY() const;
    };

    std::string backgroundSelf, backgroundOther;
    bool UseOffsetMode = true;
    Engine::Ref<Engine::VerticalLayoutGroup> layoutGroup_MessageContent;
    Engine::Ref<Engine::RectTransform> viewport, content;
    double beginBasePosY = 0;
    bool needReset = false;
    float posY = 0;
    double recordBasePosY = 0;
    float totalHeight = 0;
    float initTotalHeight = 0;
    double recordTotalHeight = 0;
    int32_t poolCount = 0;
    static constexpr int dirY = -1;
    float messageMaxWidth = 285;
    float messageMinWidth = 20;
    float messagePaddingX = 24;
    float messagePaddingY = 24;
    int32_t messagePaddingLeftSelf = 0, messagePaddingLeftOther = 0;
    int32_t messagePaddingRightSelf = 0, messagePaddingRightOther = 0;
    float itemBeginPosX = 0;
    int32_t maxMessageCount = 0;
    std::unique_ptr<Algorithm::LimitQueue<ChatData*>> chatDatas;
    std::vector<std::shared_ptr<ChatUI>> poolUIs;
    std::vector<std::shared_ptr<ChatUI>> poolUIOriginal;
    std::shared_ptr<ChatUI> forGetTextSize;
    int32_t poolItems = 0;
    float messagePivotY = 1;
    int32_t unreadCount = 0;

    float MessageMinWidth() const { return messageMinWidth; }
    void SetMessageMinWidth(float v) { messageMinWidth = v; }
    float MessageMaxWidth() const { return messageMaxWidth; }
    void SetMessageMaxWidth(float v) { messageMaxWidth = v; }

    // Throws std::invalid_argument for a none scroll view, a missing template or counts below 1.
    void Init(UIScrollRect* scrollRect, float itemBeginPosX, int32_t maxItems, int32_t poolItems,
              Engine::Script::LuaFunction onClickMessage, Engine::Script::LuaFunction onClickIcon,
              int32_t selfChatOffset, int32_t otherChatOffset, int32_t uiHotfixCount,
              Engine::Script::LuaFunction uiHotfix);
    // False when the capacity asked for cannot be taken (the ring is left as it was).
    bool InitParameter(float posY, float totalHeight, bool needReset, int32_t messageCount);
    void ClearData();
    // luaObject is required (std::invalid_argument otherwise); nothing changes then.
    void AddChatData(const std::string& from, const std::string& iconName, const std::string& iconFrame,
                     bool isSelf, MessageKind kind, const std::string& name, int32_t level,
                     const std::string& time, const std::string& msg, Engine::Script::LuaTable luaObject,
                     Engine::Script::LuaFunction hotfix, float height);
    void AddSysData(const std::string& msg, const std::string& name, Engine::Script::LuaTable luaObject,
                    float height);
    void GetMessagesLayout();
    int32_t OnScroll();
    float GetPosY() const { return posY; }
    float GetTotalHeight() const {
        return UseOffsetMode ? static_cast<float>(recordTotalHeight) : totalHeight;
    }

    // Internal steps (public for the views and tests).
    std::pair<int, double> GetDataIndex();
    void GetHeight(int idx, float height, double removedHeight);
    bool InRange(const ChatData& message, float baseY, float viewHeight, float offsetMax,
                 float offsetMin) const;
    std::pair<int, int> GetFromTo(float posY, float viewHeight) const;
    void GetMessageLayout(bool first, ChatData& message);
    void BindUI(ChatData& message);
    void ReturnUI(ChatData& message);
    bool Initialized() const { return chatDatas != nullptr; }

private:
    void RequireInit(const char* member) const;
    static void RequireTable(const Engine::Script::LuaTable& table, const char* member);

    std::vector<std::unique_ptr<ChatData>> records_;
    int32_t initCapacity_ = 0;
    std::string scratch_;  // escaped text, storage reused
};

}  // namespace Kestrune::UI
