/*
 * Checks how link and quad tags in a text turn into vertices, click rectangles and child images,
 * and how a best-fit component squeezes a label. The tests set a text, build its mesh and compare
 * exact positions, which works because the glyph sizes are fixed and each box sits at the screen's
 * bottom-left corner. Every drawn character takes four vertices, so character n starts at vertex 4
 * * n, and underlines follow after the last character.
 */
#include <gtest/gtest.h>

#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "kestrune/ui/ugui_text/register_types.h"
#include "kestrune/ui/ugui_text/ugui_text.h"
#include "kestrune/ui/ugui_text/ugui_text_tags.h"
#include "kestrune/ui/ugui_text/ui_text_best_fit.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

class TextWidgetsTest : public UiFixture {
protected:
    // The base constructor has already run, so these types join the panel types. The screen is
    // made here because Text() passes Box a null parent.
    TextWidgetsTest() {
        RegisterUiUguiTextTypes(Engine::TypeRegistry::Instance());
        MakeScreen();
    }
    // A UGUIText of font size 20 (characters 10 wide, lines 20 high) in a rectangle at (0, 0).
    UGUIText* Text(Rect r, const std::string& text) {
        auto* t = Box("Text", nullptr, r)->AddComponent<UGUIText>();
        t->fontSize = 20;
        t->SetText(text);
        return t;
    }
    // Returns the name of the link at a screen point, or an empty string where there is none.
    static std::string LinkAt(const UGUIText& t, float x, float y) {
        Engine::PointerEventData e;
        e.position = Vector2(x, y);
        return t.FindLink(e);
    }
};

TEST_F(TextWidgetsTest, LinksBecomeColouredClickableRanges) {
    UGUIText* t = Text(Rect(0, 0, 300, 40), "Buy <a href=item1 color=red>Sword</a> now");
    EXPECT_EQ(t->outputText, "Buy <color=red>Sword</color> now");
    const Engine::VertexHelper& m = t->mesh();
    // "Buy Sword now" has 13 characters, spaces included, which gives 52 vertices; the underline
    // adds 4 for 56.
    ASSERT_EQ(m.currentVertCount(), 4 * 13 + 4);  // the characters and one underline
    // Vertex 16 is 4 * 4, the first corner of the "S".
    EXPECT_EQ(m.vertex(16).color, Engine::Color32(255, 0, 0, 255));
    ASSERT_EQ(t->urlInfos.size(), 1u);
    EXPECT_EQ(t->urlInfos[0].name, "item1");
    // Four characters of 10 come before the link, so it starts at x = 40 and is 5 * 10 wide. The
    // text starts at the top of the 40 high box, so its line covers y from 20 to 40.
    EXPECT_EQ(t->urlInfos[0].rects, (std::vector<Rect>{Rect(40, 20, 50, 20)}));
    EXPECT_EQ(m.vertex(52).position, Vector3(40, 20, 0));  // the underline, a tenth as thick
    EXPECT_EQ(m.vertex(54).position, Vector3(90, 18, 0));
    EXPECT_EQ(m.vertex(52).color, Engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(LinkAt(*t, 45, 30), "item1");
    EXPECT_EQ(LinkAt(*t, 35, 30), "");
    EXPECT_EQ(LinkAt(*t, 90, 30), "");  // right edge exclusive
}

TEST_F(TextWidgetsTest, EarlierTagsDoNotShiftLinksOrQuads) {
    UGUIText* t =
        Text(Rect(0, 0, 400, 40),
             "<color=blue>Hi</color> <a href=a1 color=red>one</a> <a href=a2 color=#00FF00>two</a>");
    t->mesh();
    ASSERT_EQ(t->urlInfos.size(), 2u);
    // The shown text is "Hi one two": "one" starts at character 3, so x = 30, and "two" at
    // character 7, so x = 70. Counting the characters of the colour tag would move both to the
    // right.
    EXPECT_EQ(t->urlInfos[0].rects, (std::vector<Rect>{Rect(30, 20, 30, 20)}));
    EXPECT_EQ(t->urlInfos[1].rects, (std::vector<Rect>{Rect(70, 20, 30, 20)}));
    EXPECT_EQ(LinkAt(*t, 75, 30), "a2");
    EXPECT_EQ(t->urlInfos[1].color, Engine::Color(0, 1, 0, 1));
}

TEST_F(TextWidgetsTest, AWrappedLinkGetsARectangleAndAnUnderlinePerLine) {
    UGUIText* t = Text(Rect(0, 0, 60, 100), "ab <a href=x color=nonsense>cdef gh</a>");
    const Engine::VertexHelper& m = t->mesh();
    // At 60 wide a line holds six characters, so the text breaks into "ab", "cdef" and "gh". Its
    // 10 characters, spaces included, give 40 vertices, and the two underlined pieces add 4 each.
    EXPECT_EQ(m.currentVertCount(), 4 * 10 + 8);
    EXPECT_EQ(m.vertex(12).color, Engine::Color32(0, 0, 0, 0));  // the link's colour text is no colour
    // The box is 100 high, so the lines start at y = 80, 60 and 40. The link has the lower two,
    // and the space at the break does not widen the first rectangle.
    EXPECT_EQ(t->urlInfos[0].rects, (std::vector<Rect>{Rect(0, 60, 40, 20), Rect(0, 40, 20, 20)}));
    EXPECT_EQ(t->urlInfos[0].color, Engine::Color::clear);  // an unreadable colour
    EXPECT_EQ(LinkAt(*t, 5, 50), "x");
    EXPECT_EQ(LinkAt(*t, 5, 90), "");
}

TEST_F(TextWidgetsTest, QuadsBecomeChildImagesPlacedOnTheirGlyphs) {
    Engine::GameObject* host = Box("Text", nullptr, Rect(0, 0, 300, 40));
    Engine::GameObject* child = Box("Icon", host->transform(), Rect(0, 0, 5, 5));
    auto* existing = child->AddComponent<Engine::SpriteImage>();
    auto* t = host->AddComponent<UGUIText>();
    t->fontSize = 20;
    t->SetText("<quad name=gem size=20 width=1 />x<quad name=star size=20 width=1 />");
    ASSERT_EQ(t->images.size(), 2u);  // the child, and one more
    EXPECT_EQ(t->images[0].Get(), existing);
    // Each index is the last vertex of a quad's glyph: glyph 0 gives 4 * 0 + 3 = 3, and glyph 2,
    // after the "x", gives 4 * 2 + 3 = 11.
    EXPECT_EQ(t->imageVertexIndexes, (std::vector<int>{3, 11}));
    const Engine::VertexHelper& m = t->mesh();
    ASSERT_EQ(m.currentVertCount(), 12);
    for (int v : {1, 2, 3})
        EXPECT_EQ(m.vertex(v).position, Vector3(0, 40, 0));  // collapsed to its first vertex
    EXPECT_EQ(existing->rectTransform()->sizeDelta, Vector2(20, 20));
    // The middle of a 20 by 20 glyph whose top-left corner is at (0, 40).
    EXPECT_EQ(existing->rectTransform()->anchoredPosition, Vector2(10, 30));
    // The first quad takes 20 and the "x" takes 10, so the second quad spans x from 30 to 50 with
    // its middle at 40.
    EXPECT_EQ(t->images[1]->rectTransform()->anchoredPosition, Vector2(40, 30));
    EXPECT_EQ(t->images[1]->gameObject()->transform()->parent(), host->transform());

    // With one quad left the second image is disabled but kept in the list.
    t->SetText("<quad name=gem size=50% width=1 />");
    EXPECT_EQ(t->images.size(), 2u);
    EXPECT_TRUE(t->images[0]->enabled());
    EXPECT_FALSE(t->images[1]->enabled());
    EXPECT_EQ(existing->rectTransform()->sizeDelta, Vector2(10, 10));  // half the font size
}

TEST_F(TextWidgetsTest, AQuadOnAHiddenLineStaysOutsideTheMesh) {
    UGUIText* t = Text(Rect(0, 0, 300, 20), "a\n<quad name=gem size=20 width=1 />");
    // The newline has no glyph, so the quad is glyph 1 and its index is 4 * 1 + 3 = 7, beyond the
    // 4 vertices of the one line that fits.
    EXPECT_EQ(t->imageVertexIndexes, (std::vector<int>{7}));
    EXPECT_EQ(t->mesh().currentVertCount(), 4);  // the quad's line does not fit; nothing written past the end
}

TEST(UguiTextTagsTest, MatchesLikeThePatterns) {
    UrlTagMatch u;
    ASSERT_TRUE(FindUrlTag("x <a href=a b> <a href=id color=#FFF>go\n on</a></a>", 0, u));
    // The first tag is passed over because "a b" is no plain link target, so the match starts at
    // the inner tag, 15 characters in.
    EXPECT_EQ(u.index, 15u);
    QuadTagMatch q;
    const std::string_view quads = "<quad name=a b size=5. width=1 /><quad name=c size=.5 width=10% />";
    ASSERT_TRUE(FindQuadTag(quads, 0, q));
    EXPECT_EQ(q.name.In(quads),
              "a b size=5. width=1 /><quad name=c");  // lazy name, the first size that parses
    EXPECT_EQ(q.size.In(quads), ".5");
    EXPECT_EQ(q.width.In(quads), "10%");
    // Without a space before "/>" the tag does not match.
    EXPECT_FALSE(FindQuadTag("<quad name=a size=1 width=2/>", 0, q));
}

TEST_F(TextWidgetsTest, BestFitSqueezesToTheMaximumAndFitsTheRectangle) {
    Engine::GameObject* go = Box("Label", nullptr, Rect(0, 0, 400, 40));
    auto* text = go->AddComponent<Engine::Text>();
    text->fontSize = 20;
    text->SetText(std::string(30, 'x'));
    auto* fit = go->AddComponent<UITextBestFit>();
    fit->MaxWidth = 200;
    fit->FitWidth = true;
    const Engine::VertexHelper& m = text->mesh();
    float maxX = 0;
    for (const Engine::UIVertex& v : m.vertices()) maxX = std::max(maxX, v.position.x);
    // 30 characters of 10 are 300 wide, so the glyphs are squeezed by 200 / 300; the first one
    // then ends at 10 * 2 / 3.
    EXPECT_FLOAT_EQ(maxX, 200);
    EXPECT_FLOAT_EQ(m.vertex(1).position.x, 10 * 2.0f / 3);
    // The mesh is squeezed as soon as it is built, whereas the rectangle's new width is read after
    // a frame.
    runtime.Step();
    EXPECT_FLOAT_EQ(go->GetComponent<Engine::RectTransform>()->rect().width, 200);
    text->SetText("");
    text->mesh();
    runtime.Step();
    EXPECT_FLOAT_EQ(go->GetComponent<Engine::RectTransform>()->rect().width, 0);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
