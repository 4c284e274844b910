#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include "engine/ui/text_layout.h"
#include "engine/ui/text_resources.h"
#include "engine/ui/text_settings.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

struct WrapCase {
    const char* text;
    // A width of 0 turns wrapping off.
    float wrapWidth;  // advance 10 per character
    std::vector<std::string> lines;
};

TEST(TextLayoutTest, WrapTable) {
    // The space at a break belongs to neither line's text. A word wider than the line first moves
    // to a line of its own and is then split: at 40, "cdefgh" becomes "cdef" and "gh".
    const WrapCase cases[] = {
        {"", 0, {""}},
        {"hello", 0, {"hello"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"ab cd", 20, {"ab", "cd"}},
        {"ab cd ef", 50, {"ab cd", "ef"}},
        {"abcdef", 30, {"abc", "def"}},  // a long word breaks inside
        {"ab cdefgh", 40, {"ab", "cdef", "gh"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"\xC3\xA9t\xC3\xA9", 20, {"\xC3\xA9t", "\xC3\xA9"}},  // code points, not bytes
    };
    for (const WrapCase& c : cases) {
        std::vector<TextLine> lines;
        LayoutText(c.text, TextLayoutSettings{10, c.wrapWidth}, lines);
        std::vector<std::string> got;
        // A line stores a start and a length in bytes of the source text, so it can be cut out
        // directly even when characters take several bytes.
        for (const TextLine& l : lines) got.emplace_back(std::string_view(c.text).substr(l.start, l.length));
        EXPECT_EQ(got, c.lines) << '"' << c.text << "\" at " << c.wrapWidth;
    }
}

TEST(TextLayoutTest, CountsCodePointsWithoutLineBreaks) {
    EXPECT_EQ(CountCharacters("ab\ncd"), 4);
    // Six bytes, but two characters of three bytes each.
    EXPECT_EQ(CountCharacters("\xE4\xB8\xAD\xE6\x96\x87"), 2);
    EXPECT_EQ(CountCharacters(""), 0);
}

TEST_F(UiFixture, TextPreferredSizeAndTruncation) {
    GameObject* go = Box("Label", nullptr, Rect(0, 0, 100, 40), false);
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;  // 10 per character, 20 per line
    text->SetText("abcdefghijklmno");
    // The preferred width ignores wrapping: 15 characters of 10. The height does count the wrapped
    // lines.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 150);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 40);  // wraps to two lines at 100
    EXPECT_EQ(text->characterCount(), 15);
    text->SetText("abcdefghijklmnopqrstuvwxyz");  // three lines, two fit
    // The 26 letters wrap into lines of 10, 10 and 6; a height of 40 holds two lines, so the last
    // 6 are cut off.
    EXPECT_EQ(text->characterCount(), 20);
    text->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(text->characterCount(), 26);
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    // With horizontal overflow nothing wraps, so one line remains.
    EXPECT_FLOAT_EQ(text->preferredHeight(), 20);
    text->maxVisibleCharacters = 5;
    // The limit restricts what is shown and is counted separately from the characters laid out.
    EXPECT_EQ(text->visibleCharacterCount(), 5);
    text->SetText("");
    EXPECT_FLOAT_EQ(text->preferredHeight(), 0);
}

TextLayout Rich(std::string_view text, float wrapWidth = 0) {
    TextLayout l;
    // Same advance of 10 as in the wrap table, with a font size of 20 and tags switched on by the
    // last value.
    LayoutText(text, TextLayoutSettings{10, wrapWidth, 20, 1, true}, l);
    return l;
}

struct GlyphBox {
    float x, y, width, height;
    // The defaulted comparison lets whole vectors of boxes be compared, so a missing or extra
    // glyph fails as well.
    friend bool operator==(const GlyphBox&, const GlyphBox&) = default;
};
std::vector<GlyphBox> Boxes(const TextLayout& l) {
    std::vector<GlyphBox> out;
    for (const TextGlyph& g : l.glyphs) out.push_back({g.x, g.y, g.width, g.height});
    return out;
}

// x and y are a glyph's lower-left corner, with y counting down from 0 at the top of the text.
// Small glyphs therefore share the y of the largest one on their line.
TEST(TextLayoutTest, RichTagsPlaceEveryGlyph) {
    // Size 20: 10 wide, 20 high; a line is as high as its largest glyph, glyphs on its baseline.
    EXPECT_EQ(Boxes(Rich("a<size=40>b</size>c")),
              (std::vector<GlyphBox>{{0, -40, 10, 20}, {10, -40, 20, 40}, {30, -40, 10, 20}}));
    // Half of 20 gives a 5 x 10 glyph, and 2em is twice the base size, a 20 x 40 one.
    EXPECT_EQ(Boxes(Rich("<size=50%>a</size><size=2em>b")),
              (std::vector<GlyphBox>{{0, -40, 5, 10}, {5, -40, 20, 40}}));
    // The second line is 30 high because of the quad, so its baseline is at -20 - 30. The quad is
    // 30 * 0.5 wide, and the sprite is a square of the font size.
    EXPECT_EQ(Boxes(Rich("a\n<quad name=gem size=30 width=0.5 /><sprite=\"Icons\" name=\"coin\">")),
              (std::vector<GlyphBox>{{0, -20, 10, 20}, {0, -50, 15, 30}, {15, -50, 20, 20}}));

    // A closing tag restores what was in force before it, so x has no colour of its own; the blue
    // tag is left open and lasts to the end of the text.
    const TextLayout l = Rich("<color=#FF0000><b>r</b><i><u>g</u></i></color>x<color=blue>y");
    ASSERT_EQ(l.glyphs.size(), 4u);
    EXPECT_TRUE(l.glyphs[0].hasColor);
    EXPECT_EQ(l.glyphs[0].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(l.glyphs[0].style, TextStyle::Bold);
    EXPECT_EQ(l.glyphs[1].style, TextStyle::Italic | TextStyle::Underline);
    EXPECT_FALSE(l.glyphs[2].hasColor);
    EXPECT_EQ(l.glyphs[3].color, Color32(0, 0, 255, 255));

    const std::string_view linked = "see <link=\"item1\">Sword</link>!";
    const TextLayout withLink = Rich(linked);
    ASSERT_EQ(withLink.links.size(), 1u);
    // The id is stored as a range of the source, so reading it needs the same string that was laid
    // out.
    EXPECT_EQ(withLink.links[0].id.In(linked), "item1");
    // The space counts as a glyph, so "see " takes 0 to 3 and the link covers 4 to 8.
    EXPECT_EQ(withLink.links[0].firstGlyph, 4);
    EXPECT_EQ(withLink.links[0].glyphCount, 5);
    EXPECT_EQ(withLink.glyphs[8].link, 0);
    EXPECT_EQ(withLink.glyphs[9].link, -1);

    const std::string_view sprite = "<sprite=\"Icons\" name=\"coin\" color=#00FF00>";
    const TextLayout withSprite = Rich(sprite);
    ASSERT_EQ(withSprite.elements.size(), 1u);
    EXPECT_EQ(withSprite.elements[0].asset.In(sprite), "Icons");
    EXPECT_EQ(withSprite.elements[0].name.In(sprite), "coin");
    EXPECT_EQ(withSprite.elements[0].color, Color32(0, 255, 0, 255));
}

TEST(TextLayoutTest, UnknownOrBadTagsAreText) {
    for (const char* text : {"<colour=red>", "<color>", "<size=0>", "<size=x>", "<b", "<>", "<b x>",
                             "</font>", "<align=\"right\">"}) {
        // A tag that is not accepted stays in the text as it was typed, so there is one glyph for
        // each of its characters.
        EXPECT_EQ(Rich(text).glyphs.size(), static_cast<size_t>(CountCharacters(text))) << text;
    }
    const std::string tooLong = "<link=" + std::string(130, 'x') + ">";
    EXPECT_EQ(Rich(tooLong).glyphs.size(), tooLong.size());
    // Here the tag itself is accepted and vanishes from the text; only its value cannot be read,
    // which gives the fully transparent colour.
    const TextLayout unreadable = Rich("<color=nope>x");
    ASSERT_EQ(unreadable.glyphs.size(), 1u);
    EXPECT_EQ(unreadable.glyphs[0].color, Color32(0, 0, 0, 0));
    TextLayout plain;
    LayoutText("<b>x</b>", TextLayoutSettings{10, 0, 20, 1, false}, plain);
    EXPECT_EQ(plain.glyphs.size(), 8u);  // rich text off
}

TEST(TextLayoutTest, WrapsAroundTagsAndKeepsTheBreakSpace) {
    const TextLayout l = Rich("<b>ab</b> <color=red>cd</color>", 20);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].characters, 3);  // a, b and the space it broke at
    // The break space is kept as a glyph so that characters still match the source, but it adds
    // nothing to the line's width.
    EXPECT_FLOAT_EQ(l.lines[0].width, 20);
    EXPECT_TRUE(l.glyphs[2].breakSpace);
    EXPECT_EQ(l.glyphs[3].line, 1);
    EXPECT_EQ(l.glyphs[3].x, 0);
    // Offset 10 is the opening bracket of the colour tag, after 3 + 2 + 4 + 1 bytes. Tags have no
    // glyph, so the answer is c.
    EXPECT_EQ(l.GlyphAtOrAfter(10), 3);  // the first glyph at or after the colour tag
}

TEST_F(UiFixture, TextMeshHasOneQuadPerCharacterInItsRectangle) {
    GameObject* go = Box("Label", nullptr, Rect(0, 0, 200, 40), false);
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->SetText("ab\ncd");
    const VertexHelper& m = text->mesh();
    // Four characters with four vertices each; the line break gets no quad.
    ASSERT_EQ(m.currentVertCount(), 16);
    // Upper left, upper right, lower right, lower left.
    EXPECT_EQ(m.vertex(0).position, Vector3(0, 40, 0));
    EXPECT_EQ(m.vertex(1).position, Vector3(10, 40, 0));
    EXPECT_EQ(m.vertex(2).position, Vector3(10, 20, 0));
    EXPECT_EQ(m.vertex(3).position, Vector3(0, 20, 0));
    EXPECT_EQ(m.vertex(15).position, Vector3(10, 0, 0));

    text->alignment = TextAnchor::MiddleCenter;
    text->SetText("ab");
    go->GetComponent<RectTransform>()->sizeDelta = Vector2(100, 40);
    // The text is 20 x 20 in a 100 x 40 rectangle, so it starts at (100 - 20) / 2 and its top is
    // at 30.
    EXPECT_EQ(text->mesh().vertex(0).position, Vector3(40, 30, 0));
    EXPECT_EQ(text->GlyphRect(1), Rect(50, 10, 10, 20));
    text->alignment = TextAnchor::LowerRight;
    // Right-aligned, the line starts at 100 - 20, and its bottom lies on the rectangle's edge.
    EXPECT_EQ(text->mesh().vertex(3).position, Vector3(80, 0, 0));
}

TEST_F(UiFixture, HiddenCharactersUnderlinesAndColours) {
    GameObject* go = Box("Label", nullptr, Rect(0, 0, 200, 40), false);
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->color = Color(0, 0, 1, 1);
    text->SetText("<u>a<color=#FF000080>b</color></u>c");
    const VertexHelper& m = text->mesh();
    // The quads come in text order with the underline last, so vertices 0, 4 and 8 start a, b and
    // c, and 12 starts the line.
    ASSERT_EQ(m.currentVertCount(), 16);  // three characters and one underline
    EXPECT_EQ(m.vertex(0).color, Color32(0, 0, 255, 255));
    // The tag replaces the component's blue and brings its own alpha, 80 hex or 128.
    EXPECT_EQ(m.vertex(4).color, Color32(255, 0, 0, 128));
    EXPECT_EQ(m.vertex(12).position, Vector3(0, 20, 0));  // under the baseline, 2 thick
    EXPECT_EQ(m.vertex(14).position, Vector3(20, 18, 0));
    text->maxVisibleCharacters = 1;
    const VertexHelper& limited = text->mesh();
    // Hidden characters keep their quads and get an alpha of 0, so the vertex count and the
    // indexes stay the same. The underline shrinks to the first character instead.
    ASSERT_EQ(limited.currentVertCount(), 16);
    EXPECT_EQ(limited.vertex(0).color.a, 255);
    EXPECT_EQ(limited.vertex(4).color.a, 0);
    EXPECT_EQ(limited.vertex(8).color.a, 0);
    EXPECT_EQ(limited.vertex(14).position, Vector3(10, 18, 0));  // the underline of what shows
}

TEST_F(UiFixture, LinkHitTestsAndPreferredSizes) {
    GameObject* go = Box("Label", nullptr, Rect(0, 0, 60, 100), false);
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->SetText("go <link=north>up here</link>");                                 // wraps: "go up" / "here"
    // The first line covers y from 80 to 100 and the fourth character x from 30 to 40. A wrapped
    // link is found on both of its lines.
    EXPECT_EQ(text->LinkId(text->FindIntersectingLink(Vector2(35, 90))), "north");  // "u"
    EXPECT_EQ(text->LinkId(text->FindIntersectingLink(Vector2(5, 70))), "north");   // "h" on line 2
    EXPECT_EQ(text->FindIntersectingLink(Vector2(5, 90)), -1);                      // "g"
    EXPECT_EQ(text->FindIntersectingLink(Vector2(50, 90)), -1);                     // right of the line
    // Zero asks for the size without wrapping: 10 characters in one line. At 60 the longest line
    // is "go up", 50 wide, and there are two lines.
    EXPECT_EQ(text->GetPreferredValues(0), Vector2(100, 20));
    EXPECT_EQ(text->GetPreferredValues(60), Vector2(50, 40));
    EXPECT_EQ(text->characterCount(), 10);  // the space it broke at included
    text->SetText("");
    EXPECT_EQ(text->GetPreferredValues(60), Vector2(0, 0));
}

TEST_F(UiFixture, SpritesComeThroughTheResourceHook) {
    GameObject* go = Box("Label", nullptr, Rect(0, 0, 200, 40), false);
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->SetText("<sprite name=\"coin\"><sprite=\"Icons\" name=\"gem\">");
    ASSERT_EQ(TextResources::provider(), nullptr);
    // A sprite that cannot be found still takes up its quad, only fully transparent, so the text
    // around it keeps its place.
    EXPECT_EQ(text->mesh().vertex(0).color.a, 0);  // no sprite assets yet

    // Without a provider the built-in resources answer.
    auto* icons = GameObject::Create("holder")->AddComponent<Text>();  // any object is not a sprite asset
    TextResources::AddBuiltIn("Sprite Assets/Icons", icons);
    // The entry exists but is a Text, so the typed load refuses it.
    EXPECT_EQ(TextResources::Load<TextSpriteAsset>("Sprite Assets/Icons"), nullptr);
    struct Provider : ITextResourceProvider {
        std::vector<std::string> asked;
        // The assets are members of the provider, so the pointers it hands out are valid only as
        // long as it lives.
        TextSpriteAsset defaults, named;
        Object* Load(std::string_view path) override {
            asked.emplace_back(path);
            if (path == "Sprite Assets/Default Sprite Asset") return &defaults;
            if (path == "Sprite Assets/Icons") return &named;
            return nullptr;
        }
    };
    auto provider = std::make_shared<Provider>();
    provider->defaults.spriteNames = {"coin"};
    provider->named.spriteNames = {"star"};
    TextResources::SetProvider(provider);
    // Neither the string nor the style has changed, so the mesh is marked dirty to have it built
    // again with the new provider.
    text->SetVerticesDirty();
    const VertexHelper& m = text->mesh();
    // A tag without an asset name uses the default asset; the second tag names "Icons", which here
    // holds only "star".
    EXPECT_EQ(m.vertex(0).color.a, 255);  // the default asset has "coin"
    EXPECT_EQ(m.vertex(4).color.a, 0);    // "Icons" has no "gem"
    // The text settings are asked for through the same hook as the sprites.
    EXPECT_NE(std::find(provider->asked.begin(), provider->asked.end(), "TextSettings"),
              provider->asked.end());
    // The provider is global state, so it is removed here before the built-in entry is looked up
    // and before other tests run.
    TextResources::SetProvider(nullptr);
    Destroy(icons->gameObject());
    // Destroy takes effect in the next frame, so a step has to run before unloading can drop the
    // entry of the destroyed object.
    runtime.Step();
    TextResources::UnloadUnusedAssets();
    EXPECT_EQ(TextResources::LoadObject("Sprite Assets/Icons"), nullptr);
}

}  // namespace
}  // namespace Engine::UiTests
