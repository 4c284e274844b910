/*
 * Keeps a bounded history of chat messages and shows the ones in view with a small pool of reused
 * row views. Init builds the ring of records, the pool and one extra row used for measuring, and
 * must run before the other entry points. AddChatData and AddSysData fill a record and have
 * GetHeight size it; its position comes from GetHeight in offset mode, otherwise from
 * GetMessagesLayout. OnScroll then frees views that left the viewport, binds free ones to visible
 * records and returns the unread count. A bound record and its view point at each other, and only
 * free views sit below poolCount in poolUIs.
 */
#include "kestrune/ui/lists/chat_system.h"

#include <algorithm>
#include <lua.hpp>
#include <stdexcept>

#include "engine/core/instantiate.h"
#include "engine/core/transform.h"
#include "engine/log/debug.h"
#include "engine/script/class_stack.h"
#include "engine/script/lua_ref_impl.h"
#include "kestrune/core/algorithm/read_only_list_extensions.h"
#include "kestrune/ui/lists/chat_ui.h"
#include "kestrune/ui/lists/emoji_text.h"

namespace Kestrune::UI {

using Engine::Script::LuaFunction;
using Engine::Script::LuaTable;

namespace {

// The reference is taken from the stack top and the value popped again, so the Lua stack ends as
// it began.
Engine::Script::LuaRef ScriptValue(lua_State* L, const std::shared_ptr<ChatSystem::ChatUI>& view) {
    Engine::Script::Stack<std::shared_ptr<ChatSystem::ChatUI>>::Push(L, view);
    Engine::Script::LuaRef ref = Engine::Script::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return ref;
}

}  // namespace

// Writes the value to the message's script table as well, so scripts read the same height.
void ChatSystem::ChatData::SetHeightProperty(float value) {
    _height = value;
    if (luaObject.Valid()) luaObject.Set("height", value);
}

void ChatSystem::ChatData::SetTextWidthProperty(float value) {
    _textWidth = value;
    if (luaObject.Valid()) luaObject.Set("textWidth", value);
}

// Despite its name it returns nothing: it loads _textWidth from the script table, for messages
// whose height the caller already knows.
void ChatSystem::ChatData::GetTextWidth() {
    _textWidth = luaObject.Valid() ? luaObject.Get<float>("textWidth") : 0.0f;
}

float ChatSystem::ChatData::posY() const {
    if (!sys || !sys->UseOffsetMode) return predictedPosY;
    // Distances count downwards, so the result is negated. With base -60, recordPosY 160, pivot
    // 0.5 and height 50, the pivot lies at -(100 + 25) = -125.
    const double y =
        -(sys->recordBasePosY + recordPosY + (1.0 - sys->messagePivotY) * static_cast<double>(messageHeight));
    return static_cast<float>(y);
}

void ChatSystem::RequireInit(const char* member) const {
    // chatDatas is created by Init alone, so a null pointer means Init has not run.
    if (!chatDatas) throw std::logic_error(std::string("ChatSystem.") + member + ": Init has not run");
}

void ChatSystem::RequireTable(const LuaTable& table, const char* member) {
    if (!table.Valid())
        throw std::invalid_argument(std::string("ChatSystem.") + member + ": the message table is none");
}

void ChatSystem::Init(UIScrollRect* scrollRect, float beginPosX, int32_t maxItems, int32_t pool,
                      LuaFunction onClickMessage, LuaFunction onClickIcon, int32_t selfChatOffset,
                      int32_t otherChatOffset, int32_t uiHotfixCount, LuaFunction uiHotfix) {
    // All checks come before the first write, so a refused call leaves the current state as it
    // was.
    if (!scrollRect) throw std::invalid_argument("ChatSystem.Init: the scroll view is none");
    if (!scrollRect->content || !scrollRect->viewport)
        throw std::invalid_argument("ChatSystem.Init: the scroll view has no content or viewport");
    if (maxItems < 1 || pool < 1)
        throw std::invalid_argument("ChatSystem.Init: maxItems and poolItems must be at least 1");
    Engine::Transform* templ = scrollRect->content->transform()->Find("Content_Panel");
    if (!templ) throw std::invalid_argument("ChatSystem.Init: the content has no \"Content_Panel\"");
    Engine::Transform* templText = templ->Find("Content_text");
    auto* templRect = templ->gameObject()->GetComponent<Engine::RectTransform>();
    if (!templText || !templRect)
        throw std::invalid_argument("ChatSystem.Init: \"Content_Panel\" has no \"Content_text\"");

    // poolItems stays the pool's size, while poolCount tracks how many views are free.
    // poolUIOriginal keeps every pooled view, bound or not.
    poolItems = pool;
    poolUIs.assign(static_cast<size_t>(pool), nullptr);
    poolUIOriginal.assign(static_cast<size_t>(pool), nullptr);

    // The ring holds these record objects for ever; the oldest one is reused for a new message.
    records_.clear();
    chatDatas = std::make_unique<Algorithm::LimitQueue<ChatData*>>(
        maxItems, [](int, ChatData*& d) { d->Reset(true); }, true);
    // GetDataIndex dereferences the slot it is given without a null test, so every slot must get
    // its record before the ring is emptied.
    for (int i = 0; i < maxItems; ++i) {
        records_.push_back(std::make_unique<ChatData>());
        records_.back()->sys = this;
        chatDatas->Enqueue(records_.back().get());
    }
    chatDatas->Clear(true);
    // The number of records made here is the upper limit for a later InitParameter.
    initCapacity_ = maxItems;
    unreadCount = 0;
    recordBasePosY = 0;

    poolCount = pool;
    itemBeginPosX = beginPosX;
    content = scrollRect->content;
    layoutGroup_MessageContent = content->gameObject()->GetComponent<Engine::VerticalLayoutGroup>();
    viewport = scrollRect->viewport;

    if (auto* textRect = templText->gameObject()->GetComponent<Engine::RectTransform>())
        messageMaxWidth = textRect->sizeDelta.x;
    // Rows hang from the top of the content with their left edge as pivot, so negative y runs down
    // the list. This is set before the loop because the other rows are cloned from this one.
    templRect->anchorMin.y = templRect->anchorMax.y = 1;
    templRect->pivot.x = 0;
    templRect->anchoredPosition.x = itemBeginPosX;

    Engine::GameObject* previous = nullptr;
    // One row more than the pool: with a pool of 10, rows 0 to 9 are pooled and row 10 only
    // measures text. Row 0 is the template itself, and each later row is a copy of the one before.
    for (int i = 0; i <= pool; ++i) {
        Engine::GameObject* row =
            i == 0 ? templ->gameObject() : Engine::Instantiate(*previous, content->transform(), false);
        auto view = std::make_shared<ChatUI>();
        view->Setup(*row, i);
        // Script handlers find the view through the event's Parameter.
        Engine::Script::LuaRef self;
        // Any valid handler can supply the Lua state. With none, the events' Parameter stays
        // empty.
        if (lua_State* L = onClickMessage.Valid() ? onClickMessage.State()
                           : onClickIcon.Valid()  ? onClickIcon.State()
                           : uiHotfix.Valid()     ? uiHotfix.State()
                                                  : nullptr)
            self = ScriptValue(L, view);
        if (view->clickEvent) {
            view->clickEvent->Parameter = self;
            if (onClickMessage.Valid())
                view->clickEvent->SetListener(UIEventTrigger::PointerClick,
                                              UILuaEvent::EventDelegate(onClickMessage));
        }
        if (view->iconClickEvent) {
            view->iconClickEvent->Parameter = self;
            if (onClickIcon.Valid())
                view->iconClickEvent->SetListener(UIEventTrigger::PointerClick,
                                                  UILuaEvent::EventDelegate(onClickIcon));
        }
        if (uiHotfix.Valid() && uiHotfixCount > 0) view->MakeHotfixComponents(uiHotfix, uiHotfixCount);
        row->SetActive(false);
        if (i < pool) {
            poolUIs[static_cast<size_t>(i)] = view;
            poolUIOriginal[static_cast<size_t>(i)] = view;
        } else {
            forGetTextSize = view;
        }
        previous = row;
    }

    // The rows are copies of one template, so the first stands for all.
    const ChatUI& first = *poolUIOriginal[0];
    if (first.messageLayout) {
        const Engine::RectOffset& p = first.messageLayout->padding;
        messagePaddingX = static_cast<float>(p.left + p.right);
        messagePaddingY = static_cast<float>(p.top + p.bottom);
        // The offset shifts the bubble without changing its total padding: 10 and 10 with an
        // offset of 30 become 40 and -20.
        messagePaddingLeftSelf = selfChatOffset + p.left;
        messagePaddingRightSelf = p.right - selfChatOffset;
        messagePaddingLeftOther = otherChatOffset + p.left;
        messagePaddingRightOther = p.right - otherChatOffset;
    }
    messagePivotY = first.rectTransform ? first.rectTransform->pivot.y : 1;
}

bool ChatSystem::InitParameter(float posYArg, float totalHeightArg, bool needResetArg, int32_t messageCount) {
    RequireInit("InitParameter");
    // Offset mode keeps these as start values for the record at index 0; otherwise they become the
    // running totals that GetMessagesLayout advances.
    if (UseOffsetMode) {
        initTotalHeight = totalHeightArg;
        beginBasePosY = posYArg;
    } else {
        posY = posYArg;
        totalHeight = totalHeightArg;
    }
    needReset = needResetArg;
    maxMessageCount = messageCount;
    // With the size unchanged the messages stay, and the caller gets its own flag back.
    if (messageCount == chatDatas->Max()) return needReset;
    // The ring takes 1 .. the capacity of Init; anything else is refused and reported.
    if (messageCount < 1 || messageCount > initCapacity_) return false;
    // Bound views go back to the pool before the ring is emptied, so none is stranded.
    for (const auto& view : poolUIOriginal)
        if (view->bindData) ReturnUI(*view->bindData);
    chatDatas->ResetMax(messageCount, true);
    unreadCount = 0;
    recordBasePosY = 0;
    // The ring is now empty, so the caller has to add its messages again. While this is set, added
    // messages count as read.
    needReset = true;
    return true;
}

void ChatSystem::ClearData() {
    RequireInit("ClearData");
    unreadCount = 0;
    recordBasePosY = 0;
    // The free list is refilled from the original views instead of returning them one by one, so
    // it is complete whatever was bound.
    poolCount = poolItems;
    for (int i = 0; i < poolCount; ++i) {
        poolUIs[static_cast<size_t>(i)] = poolUIOriginal[static_cast<size_t>(i)];
        ChatUI& view = *poolUIs[static_cast<size_t>(i)];
        view.bindData = nullptr;
        if (Engine::GameObject* go = view.gameObject(); go && go->activeSelf()) go->SetActive(false);
    }
    chatDatas->Clear(true);
}

std::pair<int, double> ChatSystem::GetDataIndex() {
    const int before = chatDatas->Count();
    const int index = chatDatas->EnqueueIndex();
    ChatData& record = *(*chatDatas)[index];
    double removed = 0;
    // A count that did not grow shows that the ring was full: at a limit of 50 it reads 50 before
    // and after.
    if (chatDatas->Count() == before) {
        // The ring was full: this is the oldest record, reused.
        if (record.bindUI) ReturnUI(record);
        // Read now, before the caller overwrites the record. GetHeight needs it to shift the
        // positions that remain.
        removed = record.height();
        // An unread message leaving before it was seen no longer counts.
        if (record.state == MessageState::ChatMessage && !record.isSelf && !record.read && unreadCount > 0)
            --unreadCount;
    }
    return {index, removed};
}

void ChatSystem::AddChatData(const std::string& from, const std::string& iconName,
                             const std::string& iconFrame, bool isSelf, MessageKind kind,
                             const std::string& name, int32_t level, const std::string& time,
                             const std::string& msg, LuaTable luaObject, LuaFunction hotfix, float height) {
    RequireInit("AddChatData");
    RequireTable(luaObject, "AddChatData");
    // Taken after the checks, so a refused call does not use up the oldest record.
    const auto [index, removed] = GetDataIndex();
    ChatData& r = *(*chatDatas)[index];
    r.read = needReset;
    r.bindUI = nullptr;
    r.state = MessageState::ChatMessage;
    r.from = from;
    r.icon = iconName;
    r.iconFrame = iconFrame;
    r.isSelf = isSelf;
    r.level = level;
    r.time = time;
    // The player's own text and stickers are stored as given.
    if (isSelf || kind == MessageKind::Sticker) {
        r.name = name;
        r.message = msg;
    } else {
        // Other players' tags lay out as text; only their emoji codes become sprites.
        r.name = EmojiText::Escape(name);
        scratch_.clear();
        EmojiText::AppendEscaped(msg, scratch_);
        r.message = EmojiText::ChangEmojiText(scratch_, -1, nullptr);
    }
    r.luaObject = std::move(luaObject);
    r.hotfix = std::move(hotfix);
    r.msgKind = kind;
    // Matches the read flag set above: only another player's unread message is counted, and
    // OnScroll or GetDataIndex takes it off again.
    if (!needReset && !isSelf) ++unreadCount;
    // Comes last because it measures the finished text by kind and writes the sizes into the
    // script table.
    GetHeight(index, height, removed);
}

void ChatSystem::AddSysData(const std::string& msg, const std::string& name, LuaTable luaObject,
                            float height) {
    RequireInit("AddSysData");
    RequireTable(luaObject, "AddSysData");
    const auto [index, removed] = GetDataIndex();
    ChatData& r = *(*chatDatas)[index];
    r.read = needReset;
    r.bindUI = nullptr;
    // OnScroll and GetDataIndex adjust the unread count for chat messages only, so system messages
    // stay out of it.
    r.state = MessageState::SystemMessage;
    r.from.clear();
    r.icon.clear();
    r.time.clear();
    r.isSelf = false;
    r.name = EmojiText::Escape(name);
    r.luaObject = std::move(luaObject);
    // Name and text share one white colour tag, and this whole string is what GetHeight measures.
    r.message = "<#FFF>" + r.name + msg + "</color>";
    GetHeight(index, height, removed);
}

void ChatSystem::GetHeight(int idx, float height, double removedHeight) {
    ChatData& r = *(*chatDatas)[idx];
    const float spacing = layoutGroup_MessageContent ? layoutGroup_MessageContent->spacing : 0.0f;
    const ChatUI& m = *forGetTextSize;
    // A given height includes the row spacing, and no text is measured. Height 110 with spacing 10
    // and frame height 40 gives a message of 100 and text of 60.
    if (height != 0) {
        r.SetHeight(height);
        r.messageHeight = height - spacing;
        if (r.state == MessageState::ChatMessage) {
            r.textHeight = r.messageHeight - m.frameHeight;
            r.GetTextWidth();
        }
    } else {
        if (r.state == MessageState::SystemMessage) {
            UIText* text = m.textSystemMessage.Get();
            const float width = m.rectTransform ? m.rectTransform->rect().width : 0;
            if (text) text->AssignText(r.message);
            r.messageHeight = text ? text->GetPreferredValues(width).y : 0;
        } else if (r.msgKind == MessageKind::Sticker) {
            // Stickers have a fixed 128 by 128 area, so only the frame is added.
            r.messageLayoutChildAlignment = Engine::TextAnchor::UpperLeft;
            r.SetTextWidthProperty(128);
            r.textHeight = 128;
            r.messageHeight = 128 + m.frameHeight;
        } else {
            UIText* text = m.textMessage.Get();
            if (text) text->AssignText(r.message);
            // Width is measured first and clamped, then height at that width, because wrapping
            // depends on it. With limits 60 and 400 and padding 20, a width of 30 becomes 60 and
            // is centred, while 395 becomes 380.
            const float w = text ? text->GetPreferredValues(messageMaxWidth).x : 0;
            r.messageLayoutChildAlignment =
                w < messageMinWidth ? Engine::TextAnchor::UpperCenter : Engine::TextAnchor::UpperLeft;
            r.SetTextWidthProperty(std::min(std::max(w, messageMinWidth), messageMaxWidth - messagePaddingX));
            r.textHeight = text ? text->GetPreferredValues(r.textWidth()).y : 0;
            r.messageHeight = r.textHeight + m.frameHeight;
        }
        // Spacing is added so that the stored height has the same meaning as the height argument.
        r.SetHeightProperty(r.messageHeight + spacing);
    }
    if (!UseOffsetMode) return;
    // Moving the base spares rewriting every remaining record: after a record of height 60 leaves,
    // one stored at 160 counts as 100.
    if (removedHeight > 0) {
        recordBasePosY -= removedHeight;
        recordTotalHeight -= removedHeight;
    }
    // The first record starts from the values given to InitParameter. Later ones continue from
    // their predecessor without the base, which keeps recordPosY ascending for the search in
    // GetFromTo.
    if (idx <= 0) {
        recordTotalHeight = initTotalHeight + r.height();
        r.recordPosY = beginBasePosY;
    } else {
        const ChatData& prev = *(*chatDatas)[idx - 1];
        r.recordPosY = prev.recordPosY + prev.height();
        recordTotalHeight += r.height();
    }
}

void ChatSystem::GetMessagesLayout() {
    RequireInit("GetMessagesLayout");
    if (UseOffsetMode) return;
    const int count = chatDatas->Count();
    // Each pass adds to posY and totalHeight, so InitParameter must set their start values before
    // a new pass.
    for (int i = 0; i < count; ++i) GetMessageLayout(i == 0, *(*chatDatas)[i]);
}

void ChatSystem::GetMessageLayout(bool first, ChatData& message) {
    const float spacing = layoutGroup_MessageContent ? layoutGroup_MessageContent->spacing : 0.0f;
    message.recordPosY = posY;
    message.predictedPosY = -(posY + (1 - messagePivotY) * message.messageHeight);
    // The total counts spacing only between messages, while posY also steps over the gap after the
    // last. Two messages of 100 with spacing 10 add 210 to the total and 220 to posY.
    totalHeight += message.messageHeight + (first ? 0 : spacing);
    posY += message.messageHeight + spacing;
}

bool ChatSystem::InRange(const ChatData& message, float baseY, float viewHeight, float offsetMax,
                         float offsetMin) const {
    // The lower edge measured up from the bottom of the view, which spans 0 to viewHeight. A
    // height of 50 with its bottom at -20 reaches up to 30 and is visible; at -60 it ends at -10
    // and is not.
    const float bottom = message.posY() - messagePivotY * message.messageHeight + baseY;
    return bottom <= viewHeight + offsetMax && bottom + message.messageHeight >= offsetMin;
}

std::pair<int, int> ChatSystem::GetFromTo(float baseY, float viewHeight) const {
    // The depth of the view's top edge in the list: content at 900 and a view of 600 give 300. A
    // base of -60 turns that into 360, the scale in which recordPosY is stored.
    double key = static_cast<double>(baseY - viewHeight);
    if (UseOffsetMode) key -= recordBasePosY;
    const int count = chatDatas->Count();
    const int found = Algorithm::Extensions::ReadOnlyListExtensions::BinarySearch(
        *chatDatas, key, [](const ChatData* d, double k) {
            return d->recordPosY < k ? -1 : d->recordPosY == k ? 0 : 1;
        });
    // A miss returns the complement of the insertion point, and the record before that point is
    // the one starting above the edge.
    const int a = found >= 0 ? found : ~found - 1;
    // A window of one pool size to each side, clamped to the list: index 25 with a pool of 10
    // gives 15 up to but not including 35.
    return {std::clamp(a - poolItems, 0, count), std::clamp(a + poolItems, 0, count)};
}

int32_t ChatSystem::OnScroll() {
    RequireInit("OnScroll");
    const float viewHeight = viewport ? viewport->rect().height : 0;
    const float baseY = content ? content->anchoredPosition.y : 0;
    // Freed first, so that these views can be bound again in the loop below.
    for (const auto& view : poolUIOriginal)
        if (view->bindData && !InRange(*view->bindData, baseY, viewHeight, 0, 0)) ReturnUI(*view->bindData);
    const auto [from, to] = GetFromTo(baseY, viewHeight);
    for (int i = from; i < to; ++i) {
        ChatData& r = *(*chatDatas)[i];
        if (InRange(r, baseY, viewHeight, 0, 0)) {
            // Content is set only on a new binding, whereas the position is refreshed on every
            // scroll.
            if (!r.bindUI) {
                BindUI(r);
                if (r.bindUI) r.bindUI->SetData(r, *this);
            }
            if (r.bindUI) r.bindUI->SetPos(r, *this);
        }
        // The margins demand that the whole message is in view, give or take 5 units at each edge:
        // a height of 40 in a view of 600 needs its bottom between -5 and 565. The read flag makes
        // each message count down once.
        if (r.state == MessageState::ChatMessage && !r.isSelf && !r.read &&
            InRange(r, baseY, viewHeight, 5 - r.messageHeight, r.messageHeight - 5)) {
            r.read = true;
            --unreadCount;
        }
    }
    // Free views are hidden only now, since one returned above may have been bound again in the
    // meantime.
    for (int i = 0; i < poolCount; ++i)
        if (Engine::GameObject* go = poolUIs[static_cast<size_t>(i)]->gameObject(); go && go->activeSelf())
            go->SetActive(false);
    return unreadCount;
}

void ChatSystem::BindUI(ChatData& message) {
    // On an empty pool the record stays unbound, which is why OnScroll tests bindUI again after
    // this call.
    if (poolCount < 1) {
        Engine::Debug::LogError("ChatSystem: pool empty");
        return;
    }
    // The free views form a stack, and the last one is taken.
    ChatUI* view = poolUIs[static_cast<size_t>(poolCount - 1)].get();
    --poolCount;
    if (view->bindData) Engine::Debug::LogError("BindUI poolObj.bindData != null");
    message.bindUI = view;
    view->bindData = &message;
}

void ChatSystem::ReturnUI(ChatData& message) {
    if (!message.bindUI) return;
    if (poolCount >= static_cast<int>(poolUIs.size())) {
        Engine::Debug::LogError("ChatSystem: not return ui");
        return;
    }
    ChatUI* view = message.bindUI;
    if (view->bindData != &message) Engine::Debug::LogError("ReturnUI message != message.bindUI.bindData");
    view->bindData = nullptr;
    // The record holds only a plain pointer, so the owning pointer is looked up among the
    // originals and put on top of the free stack.
    for (const auto& original : poolUIOriginal)
        if (original.get() == view) poolUIs[static_cast<size_t>(poolCount)] = original;
    ++poolCount;
    // A free view should not keep its sticker texture. The row itself stays active until OnScroll
    // or ClearData hides it.
    if (view->rawImageSticker) view->rawImageSticker->ReleaseTexture();
    message.bindUI = nullptr;
}

}  // namespace Kestrune::UI
