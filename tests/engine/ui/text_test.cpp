#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/ui/text_layout.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

struct WrapCase {
    const char* text;
    float wrapWidth;  // advance 10 per character
    std::vector<std::string> lines;
};

TEST(TextLayoutTest, WrapTable) {
    const WrapCase cases[] = {
        {"", 0, {""}},
        {"hello", 0, {"hello"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"ab cd", 20, {"ab", "cd"}},
        {"ab cd ef", 50, {"ab cd", "ef"}},
        {"abcdef", 30, {"abc", "def"}},        // a long word breaks inside
        {"ab cdefgh", 40, {"ab", "cdef", "gh"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"\xC3\xA9t\xC3\xA9", 20, {"\xC3\xA9t", "\xC3\xA9"}},  // code points, not bytes
    };
    for (const WrapCase& c : cases) {
        std::vector<TextLine> lines;
        LayoutText(c.text, TextLayoutSettings{10, c.wrapWidth}, lines);
        std::vector<std::string> got;
        for (const TextLine& l : lines) got.emplace_back(std::string_view(c.text).substr(l.start, l.length));
        EXPECT_EQ(got, c.lines) << '"' << c.text << "\" at " << c.wrapWidth;
    }
}

TEST(TextLayoutTest, CountsCodePointsWithoutLineBreaks) {
    EXPECT_EQ(CountCharacters("ab\ncd"), 4);
    EXPECT_EQ(CountCharacters("\xE4\xB8\xAD\xE6\x96\x87"), 2);
    EXPECT_EQ(CountCharacters(""), 0);
}

TEST_F(UiFixture, TextPreferredSizeAndTruncation) {
    GameObject* go = Box("Label", nullptr, Rect(0, 0, 100, 40), false);
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;  // 10 per character, 20 per line
    text->SetText("abcdefghijklmno");
    EXPECT_FLOAT_EQ(text->preferredWidth(), 150);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 40);  // wraps to two lines at 100
    EXPECT_EQ(text->characterCount(), 15);
    text->SetText("abcdefghijklmnopqrstuvwxyz");  // three lines, two fit
    EXPECT_EQ(text->characterCount(), 20);
    text->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(text->characterCount(), 26);
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_FLOAT_EQ(text->preferredHeight(), 20);
    text->maxVisibleCharacters = 5;
    EXPECT_EQ(text->visibleCharacterCount(), 5);
    text->SetText("");
    EXPECT_FLOAT_EQ(text->preferredHeight(), 0);
}

}  // namespace
}  // namespace Engine::UiTests
