/*
 * Drives a KesHUD layer frame by frame and checks where it puts the plates of registered owners.
 * The layer tests register owners through the static AddHUD, step until the pooled plates are
 * delivered, step again so that the layer places them, and read the records back with Find. The
 * records are static state shared by the layer and the tests, and the fixture empties them at the
 * end. The last test needs no layer: it runs the far-to-near sort on plain floats.
 */
#include "kestrune/ui/name_plates/kes_hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log_capture.h"
#include "kestrune/ui/name_plates/plate_order.h"
#include "tests/ui/name_plates/name_plate_fixture.h"

namespace Kestrune::UI::Tests {
namespace {

using Engine::Vector3;

class KesHUDTest : public NamePlateFixture {};

// The layer is 1280 x 720 and an anchored position is the viewport position times that size: world
// x -4 gives -4 / 16 + 0.5 = 0.25, and 0.25 * 1280 = 320. Borders count as inside, and so does a
// distance of exactly 40. The points behind and at the camera still project to the middle of an
// orthographic view, so x and y alone cannot reject them.
TEST_F(KesHUDTest, PlatesAreShownOrParkedByViewportBordersDirectionAndDistance) {
    KesHUD* hud = MakeLayer();
    const struct {
        const char* name;
        Vector3 anchor;  // the owner is registered with height -OffsetY, so its anchor is its position
        bool shown;
        Engine::Vector2 anchored;
    } cases[] = {
        {"right border", {8, 0, 10}, true, {1280, 360}},
        {"left border", {-8, 0, 10}, true, {0, 360}},
        {"top border", {0, 4, 10}, true, {640, 720}},
        {"quarter", {-4, 0, 10}, true, {320, 360}},
        {"at the culling distance", {0, 0, 40}, true, {640, 360}},
        {"beyond the culling distance", {0, 0, 40.01f}, false, {}},
        {"past the right border", {8.01f, 0, 10}, false, {}},
        {"behind the camera", {0, 0, -10}, false, {}},
        {"at the camera", {0, 0, 0}, false, {}},
    };
    std::vector<Engine::Transform*> owners;
    for (const auto& c : cases) {
        owners.push_back(Owner(c.name, c.anchor));
        // With the layer's offset of 0.5 left in, the top border row would land at 4.5 / 8 + 0.5 =
        // 1.0625 and be parked.
        KesHUD::AddHUD(owners.back(), -hud->OffsetY, nullptr);
    }
    ASSERT_TRUE(PlatesArrived());
    // Gives the layer a placement pass in which all the plates exist.
    runtime.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const KesHUD::HUDInfo* info = KesHUD::Find(owners[i]);
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->active, c.shown) << c.name;
        // Shown plates hang directly under the layer, parked ones under HideRoot. A parked plate
        // stays assigned to its record.
        Engine::Transform* parent = info->plateObject->transform()->parent();
        EXPECT_EQ(parent, c.shown ? hud->transform() : hud->HideRoot()) << c.name;
        if (c.shown) {
            EXPECT_NEAR(info->transform->anchoredPosition.x, c.anchored.x, 1e-3) << c.name;
            EXPECT_NEAR(info->transform->anchoredPosition.y, c.anchored.y, 1e-3) << c.name;
            EXPECT_NEAR(info->cameraDistance, c.anchor.magnitude(), 1e-4) << c.name;
        } else {
            // A parked record reports 0 even when its owner is in range, as in the row past the
            // right border, which is about 12.8 away.
            EXPECT_EQ(info->cameraDistance, 0) << c.name;
        }
    }
}

// The distances are 5 and 12 at first, so the plate at 5 needs the higher sibling index. Once that
// owner moves to 20, the one at 12 is the nearer and must take the higher index, so the order has
// to follow the owners and not the registration.
TEST_F(KesHUDTest, NearerPlatesComeLaterAmongTheLayersChildren) {
    MakeLayer();
    Engine::Transform* near = Owner("near", Vector3(0, 0, 5));
    Engine::Transform* far = Owner("far", Vector3(0, 0, 12));
    KesHUD::AddHUD(near, -0.5f, nullptr);
    KesHUD::AddHUD(far, -0.5f, nullptr);
    ASSERT_TRUE(PlatesArrived());
    runtime.Step();
    const int nearIndex = KesHUD::Find(near)->plateObject->transform()->GetSiblingIndex();
    const int farIndex = KesHUD::Find(far)->plateObject->transform()->GetSiblingIndex();
    EXPECT_LT(farIndex, nearIndex);
    // They swap when the owners do.
    near->SetPosition(Vector3(0, 0, 20));
    runtime.Step();
    EXPECT_GT(KesHUD::Find(far)->plateObject->transform()->GetSiblingIndex(),
              KesHUD::Find(near)->plateObject->transform()->GetSiblingIndex());
}

// ownerHeight is the given height plus the OffsetY in force when AddHUD runs: 1 + 0.5 = 1.5 for
// the first owner, 1 + 3 = 4 for the one added after the change. A second AddHUD for a registered
// owner is dropped whole, so neither its height of 2 nor its callback takes effect.
TEST_F(KesHUDTest, RegistrationKeepsTheFirstPlateAndTakesOffsetAndCullingOnlyWhenDue) {
    KesHUD* hud = MakeLayer();
    Engine::Transform* owner = Owner("o", Vector3(0, 0, 10));
    int first = 0, second = 0;
    KesHUD::AddHUD(owner, 1, [&](Engine::GameObject* plate) { first += plate != nullptr; });
    KesHUD::AddHUD(owner, 2, [&](Engine::GameObject*) { ++second; });
    hud->OffsetY = 3;
    hud->CullingDistance = 1;  // after start: no effect
    Engine::Transform* later = Owner("later", Vector3(0, 0, 10));
    KesHUD::AddHUD(later, 1, nullptr);
    ASSERT_TRUE(PlatesArrived());
    runtime.Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FLOAT_EQ(KesHUD::Find(owner)->ownerHeight, 1.5f);
    EXPECT_FLOAT_EQ(KesHUD::Find(later)->ownerHeight, 4);
    // The owner is about 10 away and would be parked if the new culling distance of 1 had been
    // taken.
    EXPECT_TRUE(KesHUD::Find(owner)->active);
    EXPECT_EQ(KesHUD::Records().size(), 2u);
}

TEST_F(KesHUDTest, PlatesNotYetDeliveredOrDeliveredAfterRemovalOrWithDestroyedOwnersAreHandled) {
    KesHUD* hud = MakeLayer();
    Engine::Transform* waiting = Owner("waiting", Vector3(0, 0, 10));
    Engine::Transform* removed = Owner("removed", Vector3(0, 0, 10));
    Engine::Transform* doomed = Owner("doomed", Vector3(0, 0, 10));
    int calls = 0;
    KesHUD::AddHUD(waiting, 0, nullptr);
    KesHUD::AddHUD(removed, 0, [&](Engine::GameObject*) { ++calls; });
    KesHUD::AddHUD(doomed, 0, nullptr);
    hud->LateUpdate();  // placement before the template arrives
    ASSERT_EQ(KesHUD::Find(waiting)->plateObject.Get(), nullptr);
    // The plate is still on its way here. The record is gone when it arrives, so the callback must
    // stay silent and the plate must go to the pool.
    KesHUD::RemoveHUD(removed);
    ASSERT_TRUE(PlatesArrived());
    auto* pool = Resource::Pool::KesPool::Find("BaseHUD");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(pool->PoolSize(), 2);                // the late plate went back and served the next request
    EXPECT_EQ(hud->transform()->childCount(), 3);  // HideHUD and two plates
    // Taken before the owner dies, because Find returns null once the record is dropped and the
    // idle check still needs the plate.
    Engine::Ref<Engine::GameObject> doomedPlate(KesHUD::Find(doomed)->plateObject.Get());
    Engine::Destroy(doomed->gameObject());
    runtime.Step();
    runtime.Step();
    EXPECT_EQ(KesHUD::Find(doomed), nullptr);
    EXPECT_EQ(KesHUD::Records().size(), 1u);
    EXPECT_TRUE(pool->IsIdle(doomedPlate.Get()));
    // The same owner again is a new registration.
    KesHUD::RemoveHUD(waiting);
    // Removing an owner that has no record must be harmless.
    KesHUD::RemoveHUD(waiting);
    EXPECT_TRUE(KesHUD::Records().empty());
}

// The first camera puts the owner at x 320 and the second at (-4 - 4) / 16 + 0.5 = 0, so a layer
// still using the old camera or the old placement would fail. The step between the two also runs
// the layer with no main camera.
TEST_F(KesHUDTest, ACameraReplacedByASceneLoadIsTakenAgain) {
    MakeLayer();
    Engine::Transform* owner = Owner("o", Vector3(-4, 0, 10));
    KesHUD::AddHUD(owner, -0.5f, nullptr);
    ASSERT_TRUE(PlatesArrived());
    runtime.Step();
    Engine::Destroy(camera->gameObject());
    runtime.Step();
    Engine::GameObject* replacement = Engine::GameObject::Create("Main Camera 2");
    replacement->SetTag("MainCamera");
    auto* second = replacement->AddComponent<Engine::Camera>();
    second->orthographic = true;
    second->orthographicSize = 4;
    // Sharing the 200 x 100 target keeps the aspect at 2, so the view is again 16 units wide.
    second->targetTexture = target.get();
    replacement->transform()->SetPosition(Vector3(4, 0, 0));  // the owner is now at viewport x 0
    runtime.Step();
    EXPECT_NEAR(KesHUD::Find(owner)->transform->anchoredPosition.x, 0, 1e-3);
}

// The owner moves while the layer is inactive and its plate must stay at 640, the place for world
// x 0. The first step after reactivation brings it to 320 without a new registration.
TEST_F(KesHUDTest, SetActiveSwitchesTheLayerAndPausesPlacement) {
    KesHUD* hud = MakeLayer();
    Engine::Transform* owner = Owner("o", Vector3(0, 0, 10));
    KesHUD::AddHUD(owner, -0.5f, nullptr);
    ASSERT_TRUE(PlatesArrived());
    runtime.Step();
    KesHUD::SetActive(false);
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    owner->SetPosition(Vector3(-4, 0, 10));
    runtime.Step();
    EXPECT_NEAR(KesHUD::Find(owner)->transform->anchoredPosition.x, 640, 1e-3);
    KesHUD::SetActive(true);
    runtime.Step();
    EXPECT_NEAR(KesHUD::Find(owner)->transform->anchoredPosition.x, 320, 1e-3);
}

// Ascending input is the exact reverse of the wanted order and descending input is already in it.
// The shuffled list walks through remainders: for n = 50 it starts 0, 14, 28, 42, 5. Sizes 0 and 1
// cover lists with nothing to compare.
TEST(PlateOrder, SortsFarToNearFromAnyStartingOrder) {
    for (int n : {0, 1, 2, 50, 400}) {
        std::vector<float> ascending, descending, shuffled;
        for (int i = 0; i < n; ++i) {
            ascending.push_back(static_cast<float>(i));
            descending.push_back(static_cast<float>(n - i));
            shuffled.push_back(static_cast<float>((i * 7919) % (n + 1)));
        }
        for (auto* list : {&ascending, &descending, &shuffled}) {
            HUD::SortFarToNear(*list, [](float d) { return d; });
            EXPECT_TRUE(std::is_sorted(list->begin(), list->end(), std::greater<float>())) << n;
        }
    }
}

}  // namespace
}  // namespace Kestrune::UI::Tests
