/*
 * Checks the service that gives culled objects a bounding sphere from a pool of 1500 and tells
 * them when their visibility or distance band changes. The tests register recording objects, run a
 * frame with runtime.Step() so that the spheres are evaluated, and compare the notices received.
 * The slot number ties both sides together: the service writes it into the object, and callers use
 * it to move or release the sphere. The tests also cover what becomes of slots on a reset, on
 * destruction and when the pool is full, and the calls made from scripts.
 */
#include "kestrune/characters/culling/kes_culling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log_capture.h"
#include "engine/render/camera.h"
#include "tests/integration/script_errors/app_vm.h"

namespace Kestrune::Culling {
namespace {

using Engine::Vector3;

// A culled component recording its notices as "v1" / "v0" and "d<band>".
class Culled : public Engine::Behaviour, public ICullingObject {
public:
    int boundingSphereIndex() const override { return index; }
    void SetBoundingSphereIndex(int i) override { index = i; }
    void UpdateCullingVisible(bool visible) override { notices.push_back(visible ? "v1" : "v0"); }
    void UpdateCullingDistance(int band) override { notices.push_back("d" + std::to_string(band)); }

    // Written by the service: the slot held, or -1 for none.
    int index = -1;
    // Both kinds of notice go into one list, so that their order relative to each other can be
    // checked.
    std::vector<std::string> notices;
};

// A camera at the origin looking along +z in a loaded scene; KesCulling initialised on it.
struct CullingServiceFixture : ::testing::Test {
    // Current() is read last because Initialization is what makes the service ready with this
    // camera.
    CullingServiceFixture() {
        scene = &runtime.scenes().CreateScene("S", 1);
        camera = Engine::GameObject::Create("Camera", scene)->AddComponent<Engine::Camera>();
        runtime.scenes().AddLoadedScene(*scene, Engine::LoadSceneMode::Single);
        KesCulling::Initialization(camera);
        culling = KesCulling::Current();
    }
    Culled* Make() { return Engine::GameObject::Create("Culled", scene)->AddComponent<Culled>(); }

    // Declared before the runtime and so destroyed after it; the capture is still there while the
    // runtime shuts down.
    Engine::LogCapture log;
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    Engine::Camera* camera = nullptr;
    KesCulling* culling = nullptr;
};

TEST_F(CullingServiceFixture, SlotsComeFromTheTopOfThePoolAndGoBack) {
    ASSERT_NE(culling, nullptr);
    EXPECT_EQ(culling->capacity(), 1500);
    Culled* a = Make();
    Culled* b = Make();
    culling->RegisterCulling(a, Vector3(0, 0, 10), 1);
    culling->RegisterCulling(b, Vector3(0, 0, 10), 1);
    // Slots are handed out from the highest number down, and the one released last is the next to
    // go out, which is why c gets 1499 below.
    EXPECT_EQ(a->index, 1499);
    EXPECT_EQ(b->index, 1498);

    culling->UnregisterCulling(1499);
    EXPECT_EQ(a->index, -1);  // the service hands the slot back and says so
    Culled* c = Make();
    culling->RegisterCulling(c, Vector3(0, 0, 10), 1);
    EXPECT_EQ(c->index, 1499);

    // Free slots and numbers outside the array are ignored.
    const int free = culling->freeSlotCount();
    // Slot 1494 is inside the array but free, the others are outside it. If releasing a free slot
    // put it in the pool a second time, two objects could later be given the same one.
    for (int index : {1499 - 5, 1500, 4000, -1}) culling->UnregisterCulling(index);
    EXPECT_EQ(culling->freeSlotCount(), free);
    EXPECT_EQ(culling->ObjectAt(1499), c);
}

TEST_F(CullingServiceFixture, RegistrationReportsBandThenVisibilityAndChangesTheOtherWayRound) {
    Culled* near = Make();
    culling->RegisterCulling(near, Vector3(0, 0, 35), 1);
    // Registering sends a first pair at once, band before visibility, with band 0 and not visible
    // as the starting state.
    EXPECT_EQ(near->notices, (std::vector<std::string>{"d0", "v0"}));  // nothing evaluated yet
    near->notices.clear();
    runtime.Step();
    // An evaluated change is sent the other way round, visibility first. A distance of 35 falls in
    // band 1.
    EXPECT_EQ(near->notices, (std::vector<std::string>{"v1", "d1"}));

    Culled* far = Make();
    // Behind the camera, so it stays invisible. The band change to 3 still sends both notices,
    // which is why "v0" appears a second time.
    culling->RegisterCulling(far, Vector3(0, 0, -150), 1);
    runtime.Step();
    EXPECT_EQ(far->notices, (std::vector<std::string>{"d0", "v0", "v0", "d3"}));

    near->notices.clear();
    // Only the band changes here, from 1 to 0, and the unchanged visibility is sent again with it.
    // Without a radius argument the sphere keeps its old one, as the last check shows.
    culling->UpdateBoundingSphere(near->index, Vector3(0, 0, 5));
    culling->UpdateBoundingSphere(4000, Vector3(0, 0, 5));  // ignored
    runtime.Step();
    EXPECT_EQ(near->notices, (std::vector<std::string>{"v1", "d0"}));
    EXPECT_EQ(culling->BoundingSphereAt(near->index)->radius, 1);
}

TEST_F(CullingServiceFixture, InitialisesOnceAndTheCameraCanBeSwitched) {
    Engine::Camera* other = Engine::GameObject::Create("Other", scene)->AddComponent<Engine::Camera>();
    other->transform()->SetPosition(Vector3(0, 0, 200));
    // A second call with another camera changes nothing; switching takes SetCullingCamera.
    KesCulling::Initialization(other);
    EXPECT_EQ(culling->cullingGroup()->targetCamera(), camera);
    culling->SetCullingCamera(other);
    EXPECT_EQ(culling->cullingGroup()->targetCamera(), other);
    // Switching the camera also moves the point from which distances are measured, here to z 200.
    // SetDistanceReference then changes that point by itself.
    EXPECT_EQ(culling->cullingGroup()->distanceReferencePoint(), Vector3(0, 0, 200));
    culling->SetDistanceReference(camera->transform());
    EXPECT_EQ(culling->cullingGroup()->distanceReferencePoint(), Vector3::zero);
}

TEST(CullingServiceTest, RegistrationBeforeInitializationIsIgnored) {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.scenes().CreateScene("S", 1);
    runtime.scenes().AddLoadedScene(scene, Engine::LoadSceneMode::Single);
    // The component is added directly, without Initialization, so it has no spheres to give out.
    KesCulling* culling = Engine::GameObject::Create("KesCulling", &scene)->AddComponent<KesCulling>();
    Culled* object = Engine::GameObject::Create("Culled", &scene)->AddComponent<Culled>();
    culling->RegisterCulling(object, Vector3::zero, 1);
    culling->SetCullingCamera(nullptr);
    EXPECT_FALSE(culling->initialized());
    EXPECT_EQ(object->index, -1);
    // Not even the starting pair of notices arrives, since no slot was taken.
    EXPECT_TRUE(object->notices.empty());
}

TEST_F(CullingServiceFixture, RegisteringAgainKeepsTheSlot) {
    Culled* a = Make();
    culling->RegisterCulling(a, Vector3(0, 0, 10), 1);
    const int free = culling->freeSlotCount();
    // The new position and radius overwrite the sphere already held. A second slot would leave the
    // first one occupied with no object knowing its number.
    culling->RegisterCulling(a, Vector3(0, 0, 20), 2);
    EXPECT_EQ(a->index, 1499);
    EXPECT_EQ(culling->freeSlotCount(), free);
    EXPECT_EQ(culling->BoundingSphereAt(1499)->position, Vector3(0, 0, 20));
    EXPECT_EQ(culling->BoundingSphereAt(1499)->radius, 2);
}

TEST_F(CullingServiceFixture, ResetFreesEverySlotAndTheObjectsLetGoOfThem) {
    Culled* a = Make();
    Culled* b = Make();
    culling->RegisterCulling(a, Vector3(0, 0, 10), 1);
    culling->RegisterCulling(b, Vector3(0, 0, 10), 1);
    // The objects must be told as well: one that kept its old number could later move or release a
    // slot that belongs to another.
    culling->ResetCullingGroup();
    EXPECT_EQ(a->index, -1);
    EXPECT_EQ(b->index, -1);
    EXPECT_EQ(culling->freeSlotCount(), 1500);
    // A slot handed out again belongs to the new object alone.
    Culled* c = Make();
    culling->RegisterCulling(c, Vector3(0, 0, 10), 1);
    // Drops the pair sent at registration, so that anything found after the step would be new.
    a->notices.clear();
    runtime.Step();
    EXPECT_TRUE(a->notices.empty());
    // Two notices from registering and two from the first evaluation.
    EXPECT_EQ(c->notices.size(), 4u);
}

TEST_F(CullingServiceFixture, DestroyedObjectsGetNoNoticesAndLoseTheirSlot) {
    Culled* doomed = Make();
    culling->RegisterCulling(doomed, Vector3(0, 0, 10), 1);
    // The number is saved now because the object is gone after the step; the checks below
    // therefore ask the service and not the object.
    const int slot = doomed->index;
    Engine::Destroy(doomed->gameObject());  // still allocated until the frame ends
    doomed->notices.clear();
    runtime.Step();
    EXPECT_EQ(culling->ObjectAt(slot), nullptr);
    EXPECT_EQ(culling->freeSlotCount(), 1500);
}

TEST_F(CullingServiceFixture, AFullPoolWarnsAndReclaimsDestroyedObjects) {
    std::vector<Culled*> objects;
    for (int i = 0; i < 1500; ++i) {
        objects.push_back(Make());
        culling->RegisterCulling(objects.back(), Vector3(0, 0, -10), 1);  // never changes state
    }
    Culled* late = Make();
    culling->RegisterCulling(late, Vector3(0, 0, 10), 1);
    EXPECT_EQ(late->index, -1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "every bounding-sphere slot is taken"));

    // The eighth object registered, so its slot is 1499 - 7 = 1492. It is read before the object
    // is destroyed, after which the pointer may not be used.
    const int slot = objects[7]->index;
    Engine::DestroyImmediate(objects[7]->gameObject());
    // Nobody released the slot. Registering again finds that its owner is destroyed and takes it
    // over.
    culling->RegisterCulling(late, Vector3(0, 0, 10), 1);
    EXPECT_EQ(late->index, slot);
}

TEST(CullingScriptTest, ScriptsInitialiseAndRegisterCulledObjectsOnly) {
    Testing::AppVM app;
    // Runs through the calls with awkward arguments, such as slot 1500 outside the array and slot
    // 3 that nobody holds. The script reaches 'ok' only if none of them raises an error.
    EXPECT_EQ(app.Lua("Kestrune.Culling.KesCulling.Initialization(camera) "
                      "local c = Kestrune.Culling.KesCulling.Instance "
                      "c:UnregisterCulling(1500) c:UpdateBoundingSphere(3, Vector3.New(1, 2, 3), 2) "
                      "c:UpdateBoundingSphere(3, Vector3.New(1, 2, 3)) c:SetDistanceReference(go.transform) "
                      "c:SetCullingCamera(camera) c:ResetCullingGroup() return 'ok'"),
              "ok");
    // A camera is a valid engine object but not an ICullingObject, so the binding must reject it
    // by type.
    const std::string error =
        app.Lua("Kestrune.Culling.KesCulling.Instance:RegisterCulling(camera, Vector3.zero, 1)");
    EXPECT_NE(error.find("ICullingObject expected"), std::string::npos) << error;
    EXPECT_NE(
        app.Lua("Kestrune.Culling.KesCulling.Instance:RegisterCulling(nil, Vector3.zero, 1)").find("error"),
        std::string::npos);
}

}  // namespace
}  // namespace Kestrune::Culling
