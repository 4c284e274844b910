/*
 * Checks the mesh builder alone, then as part of a graphic whose mesh passes through an effect
 * component. The graphic builds its quad, the effect edits it in place, and the result is kept
 * until something marks the vertices dirty. The effect's call counter and the graphic's rebuild
 * counter show when that work really happens.
 */
#include "engine/ui/vertex_helper.h"

#include <gtest/gtest.h>

#include "engine/ui/mesh_effect.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

TEST(VertexHelperTest, StreamsQuadsAndTriangleLists) {
    VertexHelper vh;
    UIVertex quad[4];
    // Each x equals the vertex index, which lets a later check identify a vertex by its position.
    for (int i = 0; i < 4; ++i) quad[i].position = Vector3(static_cast<float>(i), 0, 0);
    vh.AddUIVertexQuad(quad);
    EXPECT_EQ(vh.currentVertCount(), 4);
    EXPECT_EQ(std::vector<int>(vh.indices().begin(), vh.indices().end()),
              (std::vector<int>{0, 1, 2, 2, 3, 0}));
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 6u);
    // Entry 3 of the stream follows index 3 of {0, 1, 2, 2, 3, 0}, which is vertex 2, hence x = 2.
    EXPECT_EQ(stream[3].position.x, 2);
    vh.Clear();
    // A triangle stream shares no vertices, so the quad comes back as 6 vertices instead of 4, and
    // 6 is the first index out of range.
    vh.AddUIVertexTriangleStream(stream);
    EXPECT_EQ(vh.currentVertCount(), 6);
    EXPECT_EQ(vh.currentIndexCount(), 6);
    EXPECT_THROW(vh.AddTriangle(0, 1, 6), std::out_of_range);
    EXPECT_THROW(vh.SetUIVertex(UIVertex{}, 6), std::out_of_range);
    EXPECT_EQ(UIVertex::simpleVert().normal, Vector3(0, 0, -1));
}

// Moves every vertex right by 1 and counts its calls.
class ShiftRight : public BaseMeshEffect {
public:
    int calls = 0;
    void ModifyMesh(VertexHelper& vh) override {
        ++calls;
        UIVertex v;
        for (int i = 0; i < vh.currentVertCount(); ++i) {
            vh.PopulateUIVertex(v, i);
            v.position.x += 1;
            // PopulateUIVertex fills a separate vertex, so the change must be written back.
            vh.SetUIVertex(v, i);
        }
    }
};

TEST_F(UiFixture, GraphicMeshIsItsQuadChangedByItsModifiers) {
    GameObject* go = Box("Image", nullptr, Rect(0, 0, 100, 50));
    auto* image = go->GetComponent<Image>();
    image->color = Color(1, 0, 0, 1);
    const VertexHelper& plain = image->mesh();
    ASSERT_EQ(plain.currentVertCount(), 4);
    // With the pivot at the bottom-left corner, vertex 2 is the top-right one, at the full size of
    // the box.
    EXPECT_EQ(plain.vertex(2).position, Vector3(100, 50, 0));
    EXPECT_EQ(plain.vertex(0).color, Color32(255, 0, 0, 255));

    auto* shift = go->AddComponent<ShiftRight>();
    EXPECT_TRUE(image->verticesDirty());  // enabling the effect marks the graphic
    EXPECT_EQ(image->mesh().vertex(2).position, Vector3(101, 50, 0));
    const int built = image->meshRebuildCount();
    image->mesh();
    EXPECT_EQ(image->meshRebuildCount(), built);  // nothing changed
    image->color = Color::white;
    EXPECT_EQ(image->mesh().vertex(0).color, Color32(255, 255, 255, 255));
    shift->SetEnabled(false);
    EXPECT_EQ(image->mesh().vertex(2).position, Vector3(100, 50, 0));
    go->GetComponent<RectTransform>()->sizeDelta = Vector2(10, 10);
    EXPECT_EQ(image->mesh().vertex(2).position, Vector3(10, 10, 0));
}

TEST_F(UiFixture, DirtyGraphicsAreRebuiltOncePerFrame) {
    GameObject* go = Box("Image", nullptr, Rect(0, 0, 10, 10));
    auto* image = go->GetComponent<Image>();
    auto* shift = go->AddComponent<ShiftRight>();
    runtime.Step();
    // The first frame's count is only a baseline; the checks below count from it.
    const int calls = shift->calls;
    EXPECT_GE(calls, 1);
    EXPECT_FALSE(image->verticesDirty());
    image->SetVerticesDirty();
    image->SetVerticesDirty();
    runtime.Step();
    // Two marks before one step lead to a single rebuild, and a step without a mark adds none.
    EXPECT_EQ(shift->calls, calls + 1);
    runtime.Step();
    EXPECT_EQ(shift->calls, calls + 1);
    go->SetActive(false);
    image->SetVerticesDirty();
    runtime.Step();
    EXPECT_EQ(shift->calls, calls + 1);  // inactive: stays dirty
    EXPECT_TRUE(image->verticesDirty());
}

}  // namespace
}  // namespace Engine::UiTests
