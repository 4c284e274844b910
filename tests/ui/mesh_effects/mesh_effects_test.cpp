/*
 * Checks the geometry and colours that UI mesh effects produce, along with a hexagon hit test.
 * Most tests create a graphic of known size, ask it for its mesh and compare vertices, indices or
 * colours with values worked out by hand. Tinted() attaches a gradient to a graphic before the
 * mesh is requested, so the result already includes the effect. The last test drives the skill
 * image from Lua to cover the script binding as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "kestrune/ui/mesh_effects/hexagon_image.h"
#include "kestrune/ui/mesh_effects/hexagon_raycast.h"
#include "kestrune/ui/mesh_effects/register_types.h"
#include "kestrune/ui/mesh_effects/ui_gradient_color.h"
#include "kestrune/ui/mesh_effects/ui_skill_raw_image.h"
#include "tests/integration/script_errors/app_vm.h"
#include "tests/ui/support/ui_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Color32;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;
using Direction = UIGradientColor::DIRECTION;

// Nine quads in a 3 x 3 grid over the rectangle, like a nine-sliced image.
class NineSliced : public Engine::Image {
protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override {
        const Rect r = rectTransform()->rect();
        const float w = r.width / 3, h = r.height / 3;
        // Quads are added row by row from the bottom, four vertices at a time, so quad 4 is the
        // centre cell and owns vertices 16 to 19. The radial test relies on this numbering.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const float x = r.x + col * w, y = r.y + row * h;
                Engine::UIVertex q[4];
                q[0].position = Vector3(x, y, 0), q[1].position = Vector3(x, y + h, 0);
                q[2].position = Vector3(x + w, y + h, 0), q[3].position = Vector3(x + w, y, 0);
                vh.AddUIVertexQuad(q);
            }
    }
};

class MeshEffectsTest : public UiFixture {
protected:
    MeshEffectsTest() {
        RegisterUiMeshEffectsTypes(Engine::TypeRegistry::Instance());
        MakeScreen();
    }
    // A rectangle with its pivot at its centre.
    Engine::GameObject* Centred(float w, float h) {
        Engine::GameObject* go = Box("Graphic", nullptr, Rect(300, 300, w, h));
        // With the pivot in the middle, mesh positions are symmetric about zero: a 100 x 50
        // graphic spans -50 to 50 across and -25 to 25 up.
        go->GetComponent<Engine::RectTransform>()->pivot = Vector2(0.5f, 0.5f);
        return go;
    }
    // The result refers to the mesh of a newly created graphic, so a later call in the same test
    // does not disturb an earlier result.
    template <class G = Engine::Image>
    const Engine::VertexHelper& Tinted(Direction d, float w, float h) {
        Engine::GameObject* go = Centred(w, h);
        auto* g = go->AddComponent<G>();
        go->AddComponent<UIGradientColor>()->direction = d;
        return g->mesh();
    }
};

TEST_F(MeshEffectsTest, LinearGradientsTable) {
    const Engine::VertexHelper& vertical = Tinted(Direction::Vertical, 100, 50);
    // Vertices: lower left, upper left, upper right, lower right.
    EXPECT_EQ(vertical.vertex(0).color, Color32(0, 0, 0, 255));
    // Just the direction was set, so black to white is the component's default gradient, here
    // running from bottom to top.
    EXPECT_EQ(vertical.vertex(1).color, Color32(255, 255, 255, 255));
    EXPECT_EQ(vertical.vertex(3).color, Color32(0, 0, 0, 255));
    const Engine::VertexHelper& both = Tinted(Direction::Both, 100, 50);
    EXPECT_EQ(both.vertex(0).color, Color32(0, 0, 0, 255));
    EXPECT_EQ(both.vertex(2).color, Color32(255, 255, 255, 255));
    // The two remaining corners lie halfway along the gradient: 255 / 2 = 127.5, stored as 128.
    EXPECT_EQ(both.vertex(1).color, Color32(128, 128, 128, 255));
    EXPECT_EQ(both.vertex(3).color, Color32(128, 128, 128, 255));
    const Engine::VertexHelper& horizontal = Tinted(Direction::Horizontal, 100, 50);
    EXPECT_EQ(horizontal.vertex(3).color, Color32(255, 255, 255, 255));
}

TEST_F(MeshEffectsTest, RadialRectangleFansTheMiddleQuad) {
    const Engine::VertexHelper& simple = Tinted(Direction::RadialRectangle, 100, 50);
    // The quad's four corners plus one added centre vertex, index 4, which the four triangles
    // share.
    ASSERT_EQ(simple.currentVertCount(), 5);
    EXPECT_EQ(std::vector<int>(simple.indices().begin(), simple.indices().end()),
              (std::vector<int>{0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}));
    EXPECT_EQ(simple.vertex(4).position, Vector3(0, 0, 0));
    EXPECT_EQ(simple.vertex(4).color, Color32(0, 0, 0, 255));  // the gradient's start
    // Corners at half the diagonal over the shorter side: sqrt(50^2 + 25^2) / 50 > 1, the end.
    EXPECT_EQ(simple.vertex(0).color, Color32(255, 255, 255, 255));

    const Engine::VertexHelper& sliced = Tinted<NineSliced>(Direction::RadialRectangle, 90, 90);
    // Nine quads give 36 vertices, and the added centre makes 37, at index 36.
    ASSERT_EQ(sliced.currentVertCount(), 37);
    // Eight quads keep their two triangles and the middle one gets four: 20 triangles, 60 indices.
    ASSERT_EQ(sliced.currentIndexCount(), 3 * (8 * 2 + 4));
    // The four quads before the centre cell take 4 * 6 = 24 indices, so its fan occupies the
    // twelve from 24 on.
    const std::vector<int> fan(sliced.indices().begin() + 24, sliced.indices().begin() + 36);
    EXPECT_EQ(fan,
              (std::vector<int>{16, 17, 36, 17, 18, 36, 18, 19, 36, 19, 16, 36}));  // quad 4, the centre cell
}

TEST_F(MeshEffectsTest, RadialCircleReplacesTheMeshByARing) {
    const Engine::VertexHelper& m = Tinted(Direction::RadialCircle, 200, 100);
    // 64 ring vertices, then the centre at index 64; one triangle per ring step closes the circle.
    ASSERT_EQ(m.currentVertCount(), 65);
    ASSERT_EQ(m.currentIndexCount(), 64 * 3);
    EXPECT_EQ(m.vertex(64).color, Color32(0, 0, 0, 255));
    for (int k = 0; k < 64; ++k) EXPECT_EQ(m.vertex(k).color, Color32(255, 255, 255, 255)) << k;
    EXPECT_NEAR(m.vertex(16).position.y, 50, 1e-4);  // a quarter turn: the top at the half height
    // The ring takes its half width and half height separately, 100 and 50 here, so on a wide
    // graphic it is an ellipse.
    EXPECT_EQ(m.vertex(0).position, Vector3(100, 0, 0));
    EXPECT_EQ(m.vertex(16).uv0.x, 0.5f);
}

TEST_F(MeshEffectsTest, FlatGraphicsGetTheGradientStart) {
    for (Direction d : {Direction::RadialCircle, Direction::RadialRectangle, Direction::Vertical}) {
        // A height of 0 would make a gradient that divides by the height or the shorter side yield
        // NaN. The colour must fall back to the start and the positions stay finite.
        const Engine::VertexHelper& m = Tinted(d, 100, 0);
        for (const Engine::UIVertex& v : m.vertices()) {
            EXPECT_EQ(v.color, Color32(0, 0, 0, 255)) << static_cast<int>(d);
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        }
    }
}

TEST_F(MeshEffectsTest, HexagonImageVertexTable) {
    Engine::GameObject* go = Centred(100, 100);
    auto* hexagon = go->AddComponent<HexagonImage>();
    const Engine::VertexHelper& m = hexagon->mesh();
    ASSERT_EQ(m.currentVertCount(), 6);
    // The corners stretch with the rectangle: x is 50 or half of it, and y reaches the full half
    // height of 50, not the 43.3 of a regular hexagon.
    const Vector2 expected[6] = {{50, 0}, {25, -50}, {-25, -50}, {-50, 0}, {-25, 50}, {25, 50}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(m.vertex(i).position.x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(m.vertex(i).position.y, expected[i].y, 1e-4) << i;
        EXPECT_EQ(m.vertex(i).uv0,
                  Engine::Vector4(HexagonImage::m_DefaultUV[i].x, HexagonImage::m_DefaultUV[i].y, 0, 0));
    }
    // Two triangles cover the half below the line from vertex 3 to vertex 0, and two cover the
    // half above it.
    EXPECT_EQ(std::vector<int>(m.indices().begin(), m.indices().end()),
              (std::vector<int>{0, 1, 3, 1, 2, 3, 3, 4, 0, 4, 5, 0}));
    // Taken before the resize, so the later comparison counts what the new size alone caused.
    const int materials = hexagon->materialDirtyCount();
    go->GetComponent<Engine::RectTransform>()->sizeDelta = Vector2(200, 100);
    // The width doubled but the height stayed 100, so this corner keeps y = -50.
    EXPECT_NEAR(hexagon->mesh().vertex(1).position.y, -50, 1e-4);
    EXPECT_GT(hexagon->materialDirtyCount(), materials);  // a new size marks the material too
}

TEST_F(MeshEffectsTest, HexagonRaycastAcceptsOnlyTheInside) {
    // The box starts at the screen origin, so the test points can be read as positions inside it.
    // Points near its corners lie within the rectangle but outside the hexagon.
    Engine::GameObject* go = Box("Hexagon", nullptr, Rect(0, 0, 100, 100));
    auto* filter = go->AddComponent<HexagonRaycast>();
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{50, 50}, true},  // the centre, on the diagonal between two triangles
        {{70, 50}, true},  // on that diagonal too
        {{50, 10}, true},   {{1, 1}, false},      {{99, 99}, false},
        {{1, 99}, false},   {{87.5f, 25}, false},  // the middle of the lower right edge
        {{50, 0}, false},                          // on the bottom edge
        {{150, 50}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter->IsRaycastLocationValid(c.point, nullptr), c.inside)
            << c.point.x << ", " << c.point.y;
    // Three points on one line enclose no area, so even a point equal to one of them is rejected.
    filter->m_Pos = {Vector2(0, 0), Vector2(1, 1), Vector2(2, 2)};
    EXPECT_FALSE(filter->PointInTri(0, 1, 2, Vector2(1, 1)));  // a degenerate triangle
}

TEST_F(MeshEffectsTest, SkillRawImageCarriesItsNumbersAndTrimsOddTexels) {
    Engine::GameObject* go = Box("Skill", nullptr, Rect(0, 0, 100, 50));
    auto* image = go->AddComponent<UISkillRawImage>();
    EXPECT_EQ(image->mesh().currentVertCount(), 0);  // no texture, no geometry
    Engine::Texture2D even(64, 32), odd(3, 5);
    image->texture = &even;
    image->SetVerticesDirty();
    EXPECT_EQ(image->GetVertices(), Engine::Vector4(0, 0, 100, 50));
    image->texture = &odd;
    // An odd texel count is treated as one short of the next even one: 3 of 4 texels give 75 of
    // 100 units, and 5 of 6 give the height.
    EXPECT_EQ(image->GetVertices(), Engine::Vector4(0, 0, 75, 50 * 5.0f / 6));
    image->uvRect = Rect(0, 0, 0, 1);  // no texels across
    const Engine::Vector4 flat = image->GetVertices();
    // With zero texels across there is nothing to scale by, so the full width stays, while the
    // height is still trimmed by 5 / 6.
    EXPECT_EQ(flat, Engine::Vector4(0, 0, 100, 50 * 5.0f / 6));

    image->uvRect = Rect(0, 0, 1, 1);
    image->texture = &even;
    const int built = image->meshRebuildCount();
    image->SetUv2y(0.75f);
    // Setting the number only marks the mesh; the rebuild happens when mesh() is next asked for,
    // which the counter confirms.
    EXPECT_TRUE(image->verticesDirty());
    const Engine::VertexHelper& m = image->mesh();
    EXPECT_GT(image->meshRebuildCount(), built);
    ASSERT_EQ(m.currentVertCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.vertex(i).uv2, Engine::Vector4(0, 0.75f, 0, 0));
    EXPECT_EQ(m.vertex(1).position, Vector3(0, 50, 0));
    EXPECT_EQ(m.vertex(1).uv0, Engine::Vector4(0, 1, 0, 0));
    EXPECT_EQ(m.vertex(0).tangent, Engine::Vector4(1, 0, 0, 0));
    // The textures are locals and die before the fixture does, so the image must let go of its
    // pointer first.
    image->texture = nullptr;
}

TEST(MeshEffectsScriptTest, ScriptsSetTheSkillNumbersThroughTheApplication) {
    Testing::AppVM app;
    auto* image = app.go->AddComponent<UISkillRawImage>();
    app.vm.SetGlobal("skill", image);
    Engine::Texture2D texture(8, 8);
    image->texture = &texture;
    // Builds the mesh once, since on a fresh image the dirty check after the script write would
    // prove nothing.
    image->mesh();
    EXPECT_EQ(app.Lua("skill.uv2y = 0.5 return skill.uv2y"), "0.5");
    EXPECT_TRUE(image->verticesDirty());
    EXPECT_EQ(image->mesh().vertex(3).uv2.y, 0.5f);
    // Searching backwards from position 0 matches just at the start, so the returned text must
    // begin with the error prefix.
    EXPECT_EQ(app.Lua("skill.uv1x = 'x'").rfind("error: ", 0), 0u);
    image->texture = nullptr;
}

}  // namespace
}  // namespace Kestrune::UI::Tests
