/*
 * Drives the chat list from Lua and checks the records and views that result. Names and messages
 * enter through AddChatData or AddSysData, have their tags escaped where needed on the way into
 * chatDatas, and reach a view when a scroll pass binds the record. The emoji conversion is tested
 * on its own, without the chat fixture. The view tests rely on Init having run in SetUp and read
 * bindUI only after OnScroll.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "tests/ui/lists/chat_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

class ChatViewTest : public ChatFixture {
protected:
    void SetUp() override {
        // The click handler stores the event's Parameter in the Lua global `clicked`. The last
        // function builds the view parts that a message callback later receives; its k counts from
        // 0 while the Lua table counts from 1, so parts[2] is 'part1'.
        ASSERT_EQ(app.Lua("chat:Init(scroll, 0, 10, 3, function(e) clicked = e.Parameter end, nil, 0, 0, 2, "
                          "function(k, root) return 'part' .. k end)"),
                  "");
    }
    // Runs the scroll pass before reading bindUI, since a new record has no view until then.
    // Records are numbered from 0 in the order they were added.
    ChatSystem::ChatUI& Shown(int record) {
        app.Lua("chat:OnScroll()");
        ChatSystem::ChatUI* v = (*chat->chatDatas)[record]->bindUI;
        EXPECT_NE(v, nullptr);
        return *v;
    }
};

TEST(EmojiTextScriptTest, CodesBecomeSpritesOfTheAsset) {
    Testing::AppVM app;
    EmojiSpritesInstalled sprites(10);
    // Code nnn becomes sprite nnn - 1, so with ten sprites 010 gives sprite 9 and 011 stays text.
    // Codes with two or four digits, or in lower case, stay text too. A size adds a second result:
    // the first has the sprite inside a size tag, the second has it bare. Size -1 makes the second
    // nil, and without a size there is just one result.
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"C('[Emoji_001]')", "<sprite=0>"},
        {"C('[Emoji_010]!')", "<sprite=9>!"},
        {"C('[Emoji_000]')", "[Emoji_000]"},  // no sprite -1
        {"C('[Emoji_011]')", "[Emoji_011]"},  // past the asset's 10 sprites
        {"C('[Emoji_01] [Emoji_0001] [emoji_001]')", "[Emoji_01] [Emoji_0001] [emoji_001]"},
        {"C('[Emoji_002][Emoji_003]')", "<sprite=1><sprite=2>"},
        {"select(1, C('a[Emoji_005]b', 30))", "a<size=30><sprite=4></size>b"},
        {"select(2, C('a[Emoji_005]b', 30))", "a<sprite=4>b"},
        {"tostring(select(2, C('a[Emoji_005]b', -1)))", "nil"},
        {"select('#', C('x'))", "1"},
    };
    app.Lua("C = Kestrune.UI.ChatSystem.ChangEmojiText");
    for (const Case& c : cases) EXPECT_EQ(app.Lua(std::string("return ") + c.call), c.expected) << c.call;
}

TEST_F(ChatViewTest, OtherPlayersTagsStayText) {
    app.Lua(
        "chat:AddChatData('p', 'i', '', false, 0, '<b>Eve</b>', 1, '', "
        "'<link=x>go</link> <quad name=a size=9 width=1 /> [Emoji_002] <sprite=4>', {}, nil, 0)");
    app.Lua("chat:AddChatData('p', 'i', '', true, 0, '<b>Me</b>', 1, '', '<b>bold</b>', {}, nil, 0)");
    app.Lua("chat:AddSysData(' left', '<sprite=\"x\" name=y>Zed', {}, 0)");
    const auto& other = *(*chat->chatDatas)[0];
    // Each '<' is wrapped in noparse on its own, which is enough to stop the tag from being read;
    // the '>' stays as it is.
    EXPECT_EQ(other.name, "<noparse><</noparse>b>Eve<noparse><</noparse>/b>");
    ChatSystem::ChatUI& view = Shown(0);
    // The laid-out glyphs are checked as well as the strings: a link tag that was still parsed
    // would show up in links.
    const Engine::TextLayout& layout = view.textMessage->layout();
    EXPECT_TRUE(layout.links.empty());
    int sprites = 0;
    for (const auto& g : layout.glyphs) sprites += g.kind == Engine::TextGlyphKind::Sprite;
    EXPECT_EQ(sprites, 2);  // the emoji code and the plain emoji tag only
    // The player's own message keeps its tags; the fourth argument, true here, marks it as such.
    EXPECT_EQ((*chat->chatDatas)[1]->message, "<b>bold</b>");
    // The name comes before the text although it is the second argument, and its '<' is escaped
    // before the colour tag goes round the whole.
    EXPECT_EQ((*chat->chatDatas)[2]->message,
              "<#FFF><noparse><</noparse>sprite=\"x\" name=y>Zed left</color>");
}

TEST_F(ChatViewTest, TheViewShowsTheMessageKind) {
    app.Lua(
        "hot = {} chat:AddChatData('p', 'face', '', false, 0, 'Ann', -1, '9:41', 'hi', {id = 7}, "
        "function(m, parts) hot[#hot + 1] = m.id .. parts[2] end, 0)");
    ChatSystem::ChatUI& v = Shown(0);
    EXPECT_TRUE(v.gameObject()->activeSelf());
    EXPECT_EQ(v.textMessage->text(), "hi");
    EXPECT_EQ(v.textName->text(), "Ann");
    EXPECT_FALSE(v.textLevel->transform()->parent()->gameObject()->activeSelf());  // no level badge
    EXPECT_FALSE(v.rawImageIconFrame->enabled());                                  // no frame
    EXPECT_EQ(v.rawImageIcon->texture->name(), "face");
    EXPECT_EQ(v.iconRoot->GetSiblingIndex(), 0);
    EXPECT_EQ(v.chatMessageRenderers[1]->alpha, 1);
    EXPECT_EQ(v.systemMessageRenderer->alpha, 0);
    EXPECT_EQ(app.Lua("return hot[1]"), "7part1");
    EXPECT_EQ(v.rectTransform->sizeDelta.y, 56);
    // The click handler finds the view, and through it the message table.
    app.vm.SetGlobal("ev", v.clickEvent.Get());
    EXPECT_EQ(app.Lua("ev:OnPointerClick() return clicked.bindMessage.id"), "7");

    // A sticker, an own message with a frame and a level; then a system message.
    app.Lua(
        "chat:AddChatData('p', 'me', 'gold', true, 1, 'Me', 12, '', 'Sticker_3', {}, "
        "function() error('broken hotfix') end, 0)");
    ChatSystem::ChatUI& s = Shown(1);
    // The callback's error ends up in the log, and the checks below show that the view is still
    // filled in completely.
    EXPECT_TRUE(app.log.Contains("broken hotfix"));
    EXPECT_FALSE(s.textMessage->gameObject()->activeSelf());
    EXPECT_TRUE(s.rawImageSticker->gameObject()->activeSelf());
    EXPECT_EQ(s.rawImageSticker->texture->name(), "Sticker_3");
    EXPECT_TRUE(s.rawImageIconFrame->enabled());
    EXPECT_EQ(s.textLevel->text(), "12");
    EXPECT_EQ(s.iconRoot->GetSiblingIndex(), 1);
    EXPECT_EQ(s.textName->alignment, Engine::TextAnchor::MiddleRight);
    EXPECT_EQ(s.messageLayout->padding.left, chat->messagePaddingLeftSelf);

    app.Lua("chat:AddSysData(' joined', 'Bo', {}, 0)");
    ChatSystem::ChatUI& sys = Shown(2);
    EXPECT_EQ(sys.systemMessageRenderer->alpha, 1);
    EXPECT_TRUE(sys.systemMessageRenderer->blocksRaycasts);
    EXPECT_EQ(sys.chatMessageRenderers[0]->alpha, 0);
    EXPECT_FALSE(sys.chatMessageRenderers[0]->blocksRaycasts);
    EXPECT_EQ(sys.textMessage->color.a, 0);
    // The same view showing a chat message again restores the avatar and the column.
    chat->ClearData();
    // ClearData empties the records, so this message is record 0 again.
    app.Lua("chat:AddChatData('p', 'face', '', false, 0, 'Ann', 1, '', 'back', {}, nil, 0)");
    ChatSystem::ChatUI& again = Shown(0);
    EXPECT_EQ(again.chatMessageRenderers[0]->alpha, 1);
    EXPECT_TRUE(again.chatMessageRenderers[1]->blocksRaycasts);
    EXPECT_EQ(again.textMessage->color.a, 1);
    EXPECT_EQ(again.systemMessageRenderer->alpha, 0);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
