/*
 * Checks which object a pointer position hits when several graphics overlap. The tests build
 * overlapping boxes, ask HitAt for the front one, change a single property and ask again. Together
 * they fix the order of precedence: the canvas render mode comes first, then the sorting order,
 * then the place in the hierarchy. The table and the filter test cover what makes a graphic let
 * the hit through to the one behind it.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Engine::UiTests {
namespace {

class RaycastTest : public UiFixture {};

TEST_F(RaycastTest, LaterSiblingsAndChildrenAreInFront) {
    GameObject* a = Box("A", nullptr, Rect(0, 0, 100, 100));
    GameObject* b = Box("B", nullptr, Rect(50, 0, 100, 100));
    GameObject* child = Box("AChild", a->transform(), Rect(0, 0, 20, 20));
    // A spans x from 0 to 100 and B from 50 to 150, so 75 lies in both and 25 in A alone.
    EXPECT_EQ(HitAt(75, 50), b);       // B is drawn after A
    EXPECT_EQ(HitAt(10, 10), child);   // a child is drawn after its parent
    EXPECT_EQ(HitAt(25, 50), a);
    EXPECT_EQ(HitAt(500, 500), nullptr);
    // Sibling order is the draw order, so moving A to the end brings it in front of B.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(HitAt(75, 50), a);
}

TEST_F(RaycastTest, CanvasSortingDecidesBeforeHierarchy) {
    Canvas* front = RootCanvas("Front", 10);
    GameObject* low = Box("Low", nullptr, Rect(0, 0, 100, 100));
    GameObject* high = Box("High", front->transform(), Rect(0, 0, 100, 100));
    EXPECT_EQ(HitAt(50, 50), high);
    // The order of 10 put this canvas in front of the one that holds Low; at -1 it falls behind
    // it.
    front->sortingOrder = -1;
    EXPECT_EQ(HitAt(50, 50), low);
    // A nested canvas that overrides sorting leaves its parent's order.
    GameObject* nested = Box("Nested", canvasObject->transform(), Rect(0, 0, 100, 100));
    Canvas* nc = nested->AddComponent<Canvas>();
    // A nested canvas handles its own graphics, so it gets a raycaster of its own to be hit at
    // all.
    nested->AddComponent<GraphicRaycaster>();
    nc->overrideSorting = true;
    nc->sortingOrder = -5;
    // Nested is a later sibling than Low and would win by hierarchy, but its own order of -5 puts
    // it behind.
    EXPECT_EQ(HitAt(50, 50), low);
    nc->sortingOrder = 5;
    EXPECT_EQ(HitAt(50, 50), nested);
}

TEST_F(RaycastTest, OverlayCanvasesAreInFrontOfCameraCanvases) {
    GameObject* camObject = GameObject::Create("Cam");
    auto* cam = camObject->AddComponent<Camera>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    // A high order on the camera canvas shows that the render mode outweighs it: the overlay wins
    // with an order of 0.
    canvas->sortingOrder = 100;
    Canvas* overlay = RootCanvas("Overlay", 0);
    Box("World", nullptr, Rect(0, 0, 100, 100));
    GameObject* top = Box("Top", overlay->transform(), Rect(0, 0, 100, 100));
    EXPECT_EQ(HitAt(50, 50), top);
    // A hit on an overlay canvas carries no camera, because its positions are already screen
    // pixels.
    EXPECT_EQ(events->RaycastAt(Vector2(50, 50)).camera.Get(), nullptr);
}

struct BlockCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*setup)(GameObject* front, GameObject* group);
    bool frontHit;
};

TEST_F(RaycastTest, BlockingRulesTable) {
    const BlockCase cases[] = {
        {"Plain", [](GameObject*, GameObject*) {}, true},
        {"NotRaycastTarget", [](GameObject* f, GameObject*) { f->GetComponent<Image>()->raycastTarget = false; }, false},
        {"DisabledGraphic", [](GameObject* f, GameObject*) { f->GetComponent<Image>()->SetEnabled(false); }, false},
        {"Inactive", [](GameObject* f, GameObject*) { f->SetActive(false); }, false},
        {"GroupDoesNotBlock", [](GameObject*, GameObject* g) { g->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
        {"DisabledGroup",
         [](GameObject*, GameObject* g) {
             auto* cg = g->AddComponent<CanvasGroup>();
             cg->blocksRaycasts = false;
             // A disabled group counts as absent, so its blocksRaycasts value has no effect.
             cg->SetEnabled(false);
         },
         true},
        {"InnerGroupIgnoresParent",
         [](GameObject* f, GameObject* g) {
             g->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             // The inner group cuts the chain upwards, so the outer group's refusal does not reach
             // the front box.
             f->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         true},
        {"TransparentStillBlocks",
         [](GameObject* f, GameObject* g) {
             g->AddComponent<CanvasGroup>()->alpha = 0;
             // Neither the group's alpha nor the graphic's own colour decides about hits, so an
             // invisible box still blocks.
             f->GetComponent<Image>()->color.a = 0;
         },
         true},
        {"NonInteractableStillBlocks", [](GameObject*, GameObject* g) { g->AddComponent<CanvasGroup>()->interactable = false; }, true},
    };
    for (const BlockCase& c : cases) {
        GameObject* back = Box(std::string("Back") + c.name, nullptr, Rect(0, 0, 100, 100));
        GameObject* group = Box(std::string("Group") + c.name, nullptr, Rect(0, 0, 100, 100), false);
        GameObject* front = Box(std::string("Front") + c.name, group->transform(), Rect(0, 0, 100, 100));
        c.setup(front, group);
        // Back is created first and covers the same square, so it takes the hit whenever the front
        // box lets it through.
        EXPECT_EQ(HitAt(50, 50), c.frontHit ? front : back) << c.name;
        // Immediate destruction clears the boxes before the next row, whose hit test would
        // otherwise meet them. Front goes with its group.
        DestroyImmediate(back);
        DestroyImmediate(group);
    }
}

struct RejectAll : Behaviour, ICanvasRaycastFilter {
    bool IsRaycastLocationValid(Vector2, Camera*) override { return false; }
};

TEST_F(RaycastTest, RaycastFiltersVetoHitsBelowThem) {
    GameObject* back = Box("Back", nullptr, Rect(0, 0, 100, 100));
    GameObject* front = Box("Front", nullptr, Rect(0, 0, 100, 100));
    GameObject* inner = Box("Inner", front->transform(), Rect(0, 0, 50, 50));
    front->AddComponent<RejectAll>();
    // The filter sits on Front, yet Inner is refused as well: a filter applies to the graphics of
    // its whole subtree.
    EXPECT_EQ(HitAt(10, 10), back);
    front->GetComponent<RejectAll>()->SetEnabled(false);
    EXPECT_EQ(HitAt(10, 10), inner);
}

}  // namespace
}  // namespace Engine::UiTests
