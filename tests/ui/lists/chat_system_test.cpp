/*
 * Drives the chat system through Lua calls, as a script would, then inspects its records and views
 * from C++. Init builds the pool of views, an added message is measured and stored as a record,
 * and OnScroll binds views to the records in range and returns the unread count. ScrollTo merely
 * sets the content's position, so OnScroll has to follow it. Expected heights come from the
 * fixture's row template.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "tests/ui/lists/chat_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

// Rows: a 20-unit text line; frame 36 (name line 20, message padding 6 + 6, column spacing 4);
// content spacing 10. A message of n characters up to 26 is n * 10 wide and 66 high as a slot.
constexpr const char* kInit =
    "chat:Init(scroll, 5, %d, %d, function(e) clicked = e.Parameter end, nil, 3, 2, 0, nil)";

std::string InitCall(int maxItems, int pool) {
    char buf[200];
    std::snprintf(buf, sizeof buf, kInit, maxItems, pool);
    return buf;
}

class ChatSystemTest : public ChatFixture {
protected:
    // A failed ASSERT_EQ leaves this helper, not the calling test. The empty string means the
    // script ran without an error or a return value.
    void Init(int maxItems, int pool) { ASSERT_EQ(app.Lua(InitCall(maxItems, pool)), ""); }
    // The text goes between single quotes in the script, so it must hold no quote or backslash. A
    // height of 0 asks for measuring; msg stays a Lua global, which lets a later call read its
    // other fields.
    std::string Add(const std::string& text, bool self = false, float height = 0) {
        return app.Lua("msg = {} chat:AddChatData('p', 'icon', '', " + std::string(self ? "true" : "false") +
                       ", 0, 'Ann', 3, '12:00', '" + text + "', msg, nil, " + std::to_string(height) +
                       ") return msg.height");
    }
    // Index 0 is the oldest message held, so a record's index drops by one when a full ring
    // evicts.
    ChatSystem::ChatData& Record(int i) { return *(*chat->chatDatas)[i]; }
    void ScrollTo(float y) { chat->content->anchoredPosition.y = y; }
};

TEST_F(ChatSystemTest, InitBuildsThePoolFromTheTemplate) {
    Init(20, 4);
    EXPECT_EQ(chat->poolCount, 4);
    EXPECT_EQ(chat->poolUIOriginal[0]->gameObject()->name(), "Content_Panel_1");
    // One view beyond the pool of 4 is made for measuring text and stands outside poolCount.
    EXPECT_EQ(chat->forGetTextSize->gameObject()->name(), "Content_Panel_5");
    EXPECT_FALSE(chat->poolUIOriginal[3]->gameObject()->activeSelf());
    EXPECT_EQ(chat->messageMaxWidth, 285);
    EXPECT_EQ(chat->messagePaddingX, 24);
    EXPECT_EQ(chat->messagePaddingY, 12);
    EXPECT_EQ(chat->messagePaddingLeftSelf, 15);
    EXPECT_EQ(chat->messagePaddingRightOther, 10);
    EXPECT_EQ(chat->forGetTextSize->frameHeight, 36);
    EXPECT_EQ(app.Lua("chat:Init(nil, 0, 1, 1, nil, nil, 0, 0, 0, nil)"),
              "error: ChatSystem.Init: the scroll view is none");
    EXPECT_EQ(app.Lua("return chat:OnScroll()"), "0");
}

TEST_F(ChatSystemTest, MeasuringFollowsTheMessageKind) {
    Init(20, 4);
    EXPECT_EQ(Add("hello"), "66");  // 50 wide: 20 high + frame 36 + spacing 10
    EXPECT_EQ(Record(0).textWidth(), 50);
    EXPECT_EQ(Record(0).messageLayoutChildAlignment, Engine::TextAnchor::UpperLeft);
    EXPECT_EQ(app.Lua("return msg.textWidth"), "50");
    Add("a");  // 10 wide, below the minimum width
    EXPECT_EQ(Record(1).textWidth(), 20);
    EXPECT_EQ(Record(1).messageLayoutChildAlignment, Engine::TextAnchor::UpperCenter);
    // 30 characters wrap to two lines: 40 high, plus 36 for the frame and 10 for spacing, gives
    // the 86 in the total below.
    Add(std::string(30, 'x'));  // wider than 285 - 24: wrapped at 261 (26 characters a line)
    EXPECT_EQ(Record(2).textWidth(), 261);
    EXPECT_EQ(Record(2).textHeight, 40);
    // A sticker is always 128 x 128 plus the frame.
    EXPECT_EQ(
        app.Lua(
            "m = {} chat:AddChatData('p', 'i', '', false, 1, 'A', 1, '', 'stk', m, nil, 0) return m.height"),
        "174");
    // A known height skips measuring and takes the table's text width.
    EXPECT_EQ(
        app.Lua(
            "m = {textWidth = 77} chat:AddChatData('p', 'i', '', false, 0, 'A', 1, '', 'zz', m, nil, 100) "
            "return tostring(m.height)"),
        "nil");
    EXPECT_EQ(Record(4).height(), 100);
    // Worked backwards from the given 100: less 10 for spacing is 90, less the frame of 36 is 54.
    // The table's height stays nil because nothing is written back.
    EXPECT_EQ(Record(4).messageHeight, 90);
    EXPECT_EQ(Record(4).textWidth(), 77);
    EXPECT_EQ(Record(4).textHeight, 54);
    // Offset mode: every record starts where the one before ends.
    EXPECT_EQ(Record(1).recordPosY, 66);
    EXPECT_EQ(chat->GetTotalHeight(), 66 + 66 + 86 + 174 + 100);
    // A system line has no frame: 20 for the text and 10 for spacing.
    EXPECT_EQ(app.Lua("m = {} chat:AddSysData(' joined', 'Bo', m, 0) return m.height"), "30");
    EXPECT_EQ(Record(5).message, "<#FFF>Bo joined</color>");
}

TEST_F(ChatSystemTest, BadArgumentsAreScriptErrorsAndChangeNothing) {
    EXPECT_EQ(app.Lua("return chat:OnScroll()"), "error: ChatSystem.OnScroll: Init has not run");
    Init(5, 2);
    EXPECT_EQ(app.Lua("chat:AddChatData('p', 'i', '', false, 0, 'A', 1, '', 'x', nil, nil, 0)"),
              "error: ChatSystem.AddChatData: the message table is none");
    EXPECT_EQ(app.Lua("chat:AddSysData('x', 'A', nil, 0)"),
              "error: ChatSystem.AddSysData: the message table is none");
    EXPECT_NE(app.Lua("chat:AddChatData('p', 'i', '', false, 7, 'A', 1, '', 'x', {}, nil, 0)")
                  .find("no MessageKind"),
              std::string::npos);
    // The refused calls must leave no half-made record behind, so neither the ring nor the unread
    // count may have moved.
    EXPECT_EQ(chat->chatDatas->Count(), 0);
    EXPECT_EQ(chat->unreadCount, 0);
}

TEST_F(ChatSystemTest, EvictionReturnsTheViewAndMovesRowsUp) {
    Init(3, 4);
    ASSERT_EQ(app.Lua("chat:InitParameter(0, 0, false, 3)"), "");
    for (int i = 0; i < 3; ++i) Add("hello");
    EXPECT_EQ(app.Lua("return chat:OnScroll()"), "0");  // all three lie inside the view: read
    EXPECT_EQ(BoundViews(), 3);
    ChatSystem::ChatUI* oldest = Record(0).bindUI;
    ASSERT_NE(oldest, nullptr);
    const float secondY = Record(1).posY();
    Add("hello");
    EXPECT_EQ(oldest->bindData, nullptr);
    // Three of four views were bound, leaving one free; the evicted row's view makes it two. The
    // new record has no view until the next OnScroll.
    EXPECT_EQ(chat->poolCount, 2);
    EXPECT_EQ(Record(0).posY(), secondY + 66);  // moved up by the evicted slot
    EXPECT_EQ(chat->GetTotalHeight(), 3 * 66);
    EXPECT_EQ(app.Lua("return chat:OnScroll()"), "0");
    // An unread message that leaves the ring no longer counts.
    ScrollTo(10000);
    EXPECT_EQ(app.Lua("return chat:OnScroll()"), "0");
    Add("hello");
    Add("hello");
    Add("hello");
    EXPECT_EQ(chat->unreadCount, 3);
    Add("hello", true);
    // Three unread messages filled the ring. The new one pushes out the oldest of them and, being
    // marked as self, adds none: 3 - 1 = 2.
    EXPECT_EQ(chat->unreadCount, 2);
}

TEST_F(ChatSystemTest, CapacityChangesReportRefusalsAndStrandNoView) {
    Init(10, 4);
    for (int i = 0; i < 4; ++i) Add("hi");
    app.Lua("chat:OnScroll()");
    ScrollTo(10000);
    Add("late");
    EXPECT_EQ(chat->unreadCount, 1);
    EXPECT_EQ(app.Lua("return tostring(chat:InitParameter(0, 0, false, 10))"), "false");  // same capacity
    EXPECT_EQ(app.Lua("return tostring(chat:InitParameter(0, 0, false, 11))"),
              "false");  // above Init's: refused
    EXPECT_EQ(chat->chatDatas->Count(), 5);
    EXPECT_EQ(app.Lua("return tostring(chat:InitParameter(0, 0, false, 0))"), "false");
    ScrollTo(400);
    app.Lua("chat:OnScroll()");
    EXPECT_GT(BoundViews(), 0);
    EXPECT_EQ(app.Lua("return tostring(chat:InitParameter(0, 0, false, 5))"), "true");
    EXPECT_EQ(BoundViews(), 0);
    EXPECT_EQ(chat->poolCount, 4);
    EXPECT_EQ(chat->unreadCount, 0);
    EXPECT_EQ(chat->chatDatas->Count(), 0);
    // Back to the capacity of Init.
    EXPECT_EQ(app.Lua("return tostring(chat:InitParameter(0, 0, false, 10))"), "true");
    // The upper limit is the capacity given to Init, 10, not the 5 in force just before.
    EXPECT_EQ(chat->chatDatas->Max(), 10);
    EXPECT_TRUE(chat->needReset);
    Add("refill");
    EXPECT_EQ(chat->unreadCount, 0);  // added while refilling: read
}

TEST_F(ChatSystemTest, FiveHundredMessagesOnEightViewsKeepThePoolAndUnreadBooks) {
    Init(120, 8);
    app.Lua("chat:InitParameter(0, 0, false, 120)");
    int step = 0;
    // The periods 7, 11 and 5 share no factor, so own messages, system lines and sweeps meet in
    // changing combinations. Lengths run from 1 to 40 characters, which gives one or two lines.
    for (int n = 0; n < 500; ++n) {
        const bool self = n % 7 == 0;
        if (n % 11 == 0)
            app.Lua("chat:AddSysData(' joined', 'N" + std::to_string(n) + "', {}, 0)");
        else
            Add(std::string(1 + n % 40, 'm'), self);
        if (n % 5 != 0) continue;
        // Sweep: to the top, then down past the end in steps.
        const float total = chat->GetTotalHeight();
        // Nine positions: step 0 puts the content's top at the viewport's top (400), and step 8
        // moves it up by the full height, past the last row.
        const float y = (step++ % 9) * total / 8.0f + 400;
        ScrollTo(y);
        const int unread = std::stoi(app.Lua("return chat:OnScroll()"));
        EXPECT_EQ(chat->poolCount + BoundViews(), 8) << n;
        int expected = 0;
        for (int i = 0; i < chat->chatDatas->Count(); ++i) {
            const auto& r = Record(i);
            // Recounts from the records, independently of the running counter; own and system
            // messages do not count as unread.
            if (r.state == ChatSystem::MessageState::ChatMessage && !r.isSelf && !r.read) ++expected;
            if (r.bindUI) EXPECT_TRUE(chat->InRange(r, y, 400, 0, 0)) << n;
        }
        EXPECT_EQ(unread, expected) << n;
        for (int i = 0; i < chat->poolCount; ++i) EXPECT_FALSE(chat->poolUIs[i]->gameObject()->activeSelf());
    }
}

TEST_F(ChatSystemTest, NonOffsetModeLaysOutOnRequest) {
    Init(10, 4);
    app.Lua("chat.UseOffsetMode = false chat:InitParameter(5, 5, false, 10)");
    Add("hello");
    Add("hello");
    app.Lua("chat:GetMessagesLayout()");
    // Rows are 20 + 36 = 56 high: the first starts at the padding of 5, the second at 5 + 56 + 10
    // = 71. The total ends with the second row, at 127, while GetPosY gives 137, where a third
    // would start.
    EXPECT_EQ(Record(0).posY(), -5);
    EXPECT_EQ(Record(1).posY(), -(5 + 56 + 10));
    EXPECT_EQ(app.Lua("return chat:GetTotalHeight()"), std::to_string(5 + 56 + 66));
    EXPECT_EQ(app.Lua("return chat:GetPosY()"), std::to_string(5 + 66 + 66));
}

}  // namespace
}  // namespace Kestrune::UI::Tests
