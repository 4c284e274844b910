/*
 * Runs the instanced renderer frame by frame and checks which instances survive culling, what the
 * draws carry, and when nothing is drawn. A test loads the setting, hands its descriptions to the
 * manager and steps the runtime; it then reads the draws, the cull shader's dispatches or the
 * manager's batches. The manager is one shared instance, so what a test starts stays in force
 * until it is stopped or replaced. Drawing needs the setting, a main camera, a cull shader,
 * batches and a call to StartRendering, and several tests take one of these away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "kestrune/rendering/instancing/instance_data_controller.h"
#include "tests/rendering/instancing/instancing_fixture.h"

namespace Kestrune::InstancedRendering::Testing {
namespace {

// The reference: the instance's box is drawn unless all eight corners lie beyond one clip plane,
// and its position lies within the distance.
std::vector<uint32_t> ReferenceVisible(const InstanceData& d, const Engine::Matrix4x4& vp,
                                       Engine::Vector3 eye, float distance) {
    std::vector<uint32_t> out;
    const Engine::Vector4 e = d.instanceBoundExtents;
    for (int i = 0; i < d.instanceCount; ++i) {
        const Engine::Vector4 p = d.worldPositions[i];
        const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
        // The distance is measured to the instance's position, not to its box, and 0 or less
        // switches the test off. With the eye at z = -800 and a distance of 600, an instance at
        // the origin is 800 away and dropped.
        if (distance > 0 && std::sqrt(dx * dx + dy * dy + dz * dz) > distance) continue;
        // Two counters per axis: 0 and 1 for x, 2 and 3 for y, 4 and 5 for z, the lower plane
        // first.
        int outside[6] = {0, 0, 0, 0, 0, 0};
        for (int c = 0; c < 8; ++c) {
            // The three bits of c pick the signs, so c = 5 gives +x, -y, +z. The extents are half
            // sizes.
            const Engine::Vector4 corner(p.x + (c & 1 ? e.x : -e.x), p.y + (c & 2 ? e.y : -e.y),
                                         p.z + (c & 4 ? e.z : -e.z), 1);
            float clip[4];
            for (int r = 0; r < 4; ++r) {
                const Engine::Vector4 row = vp.GetRow(r);
                // The corner's fourth component is 1, so the last column is simply added.
                clip[r] = row.x * corner.x + row.y * corner.y + row.z * corner.z + row.w;
            }
            // The corner is compared with w without dividing by it, so corners behind the camera,
            // where w is negative, need no special case.
            for (int axis = 0; axis < 3; ++axis) {
                outside[2 * axis] += clip[axis] < -clip[3];
                outside[2 * axis + 1] += clip[axis] > clip[3];
            }
        }
        // A box with four corners beyond the left plane and four beyond the right one spans the
        // view and is kept. Only eight beyond the same plane reject it.
        if (std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; }))
            out.push_back(i);
    }
    return out;
}

TEST_F(InstancingTest, CullOfOneHundredThousandInstancesEqualsTheCpuReferenceForEveryPose) {
    // The same 600 is passed to the reference below; the two must agree for the lists to match.
    LoadSetting(600);
    auto data = Instances(100'000);
    InstancedRendererManager* manager = Rendering({data});
    struct Pose {
        Engine::Vector3 position, euler;
    };
    const Pose poses[] = {{{0, 0, -800}, {0, 0, 0}},
                          {{0, 0, 0}, {0, 45, 0}},
                          {{300, 200, 100}, {30, 200, 0}},
                          {{-450, 0, 450}, {-10, 135, 5}}};
    size_t totalVisible = 0;
    for (const Pose& pose : poses) {
        camera->transform()->SetPosition(pose.position);
        camera->transform()->SetEulerAngles(pose.euler);
        runtime.Step();
        const auto& batch = *manager->renderers().at(0);
        // Projection times view, in this order, because the reference multiplies rows by a column
        // vector.
        const Engine::Matrix4x4 vp = camera->projectionMatrix() * camera->worldToCameraMatrix();
        const std::vector<uint32_t> expected = ReferenceVisible(*data, vp, pose.position, 600);
        // The counter tells how many ids this frame appended. The buffer has room for more, and
        // what lies past the count is not part of the result.
        const uint32_t count = batch.visibleIDBuffer->counterValue();
        std::vector<uint32_t> got(batch.visibleIDBuffer->As<uint32_t>().begin(),
                                  batch.visibleIDBuffer->As<uint32_t>().begin() + count);
        // The reference lists ids in rising order, while the order in which a kernel appends them
        // carries no meaning.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Draws()[0].instanceCount(), expected.size());
        totalVisible += expected.size();
        const CameraParams params = manager->CameraParams();
        EXPECT_EQ(params.worldPosition.w, 1);
        EXPECT_NEAR(params.worldPosition.x, pose.position.x, 1e-3f);
    }
    // Without this, poses that see nothing would pass by comparing empty lists.
    EXPECT_GT(totalVisible, 1000u);  // the poses see something
}

TEST_F(InstancingTest, DispatchCoversTheInstancesInGroupsOfTheKernelSize) {
    LoadSetting();
    // The group count is the instance count divided by 64, rounded up: 65 instances need a second
    // group for the last one.
    for (const auto& [n, groups] : std::vector<std::pair<int, int>>{{64, 1}, {65, 2}, {1, 1}}) {
        InstancedRendererManager* manager = Rendering({Instances(n)});
        runtime.Step();
        EXPECT_EQ(cull->lastDispatch().x, groups) << n << " instances";
        EXPECT_EQ(cull->lastDispatch().y, 1);
        // Drops the batches, so the next round starts with its own instances only.
        manager->StopRendering();
    }
}

TEST_F(InstancingTest, DrawsWithTheDescriptionsSettingsAndTheMaterialCopy) {
    LoadSetting();
    auto data = Instances(10, 1);  // around the origin, in view of a camera looking at it
    camera->transform()->SetPosition({0, 0, -20});
    data->shadowCastingMode = Engine::ShadowCastingMode::TwoSided;
    data->receiveShadow = true;
    InstancedRendererManager* manager = Rendering({data});
    runtime.Step();
    ASSERT_EQ(Draws().size(), 1u);
    const Engine::InstancedDraw& d = Draws()[0];
    EXPECT_EQ(d.instanceCount(), 10u);
    EXPECT_EQ(d.args[0], 3u);  // index count of submesh 0
    EXPECT_EQ(d.layer, 3);
    EXPECT_EQ(d.castShadows, Engine::ShadowCastingMode::TwoSided);
    EXPECT_TRUE(d.receiveShadows);
    EXPECT_EQ(d.bounds.min(), Engine::Vector3(0, 0, 0));  // the constructor's box
    EXPECT_EQ(d.bounds.max(), Engine::Vector3(700, 700, 700));
    Engine::Material* copy = d.material.Get();
    // The keyword and the buffers go onto a copy, so other users of the source material are not
    // switched to instanced drawing.
    ASSERT_NE(copy, material);
    EXPECT_TRUE(copy->IsKeywordEnabled("_DrawMeshInstancedProcedural"));
    EXPECT_FALSE(material->IsKeywordEnabled("_DrawMeshInstancedProcedural"));
    const auto& batch = *manager->renderers()[0];
    EXPECT_EQ(copy->GetBuffer("_O2W"), batch.objectToWorldBuffer.get());
    EXPECT_EQ(copy->GetBuffer("_W2O"), batch.worldToObjectBuffer.get());
    EXPECT_EQ(copy->GetBuffer("_VisibleID"), batch.visibleIDBuffer.get());
    EXPECT_EQ(cull->GetInt("maxInstanceCount"), 10);
    // Looking away: the kernel appends nothing and the draw has no instances.
    camera->transform()->SetEulerAngles({0, 180, 0});
    runtime.Step();
    // The draw is still issued when nothing is visible, only with a count of 0.
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].instanceCount(), 0u);
}

TEST_F(InstancingTest, NothingIsDrawnUntilInitFindsTheSettingAndAfterStopRendering) {
    InstancedRendererManager* manager = InstancedRendererManager::Instance();
    manager->StartRendering();
    manager->Init();  // the setting is not loaded yet
    manager->InitRenderers({Instances(5)});
    runtime.Step();
    EXPECT_TRUE(Draws().empty());
    LoadSetting();
    // The descriptions are not handed over again: the manager kept them from before, and this Init
    // only has to find the setting.
    manager->Init();
    runtime.Step();
    EXPECT_EQ(Draws().size(), 1u);
    manager->StopRendering();
    EXPECT_FALSE(manager->HasRenderer());
    // StopRendering let go of the batches, so starting again without new data draws nothing.
    manager->StartRendering();
    runtime.Step();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(InstancingTest, ASecondListReleasesEveryBatchOfTheFirst) {
    LoadSetting();
    InstancedRendererManager* manager = Rendering({Instances(5), Instances(6)});
    runtime.Step();
    ASSERT_EQ(manager->renderers().size(), 2u);
    // These references do not keep their objects alive; they turn null once the object is gone,
    // which is how the release is observed.
    Engine::Ref<Engine::Material> firstCopy = manager->renderers()[0]->material;
    Engine::Ref<Engine::ComputeBuffer> firstBuffer = manager->renderers()[0]->worldPositionBuffer.get();
    manager->SetData(std::vector<std::shared_ptr<InstanceData>>{Instances(7)});
    EXPECT_FALSE(firstBuffer);  // freed
    // The buffer is freed at once, but the material copy is only marked and disappears in the next
    // frame.
    EXPECT_TRUE(firstCopy->IsDestroyRequested());
    runtime.Step();
    EXPECT_FALSE(firstCopy);
    ASSERT_EQ(manager->renderers().size(), 1u);
    EXPECT_EQ(manager->renderers()[0]->instanceData->instanceCount, 7);
    // No list at all is different from a new list: the current batches stay.
    manager->SetData(std::nullopt);  // none: nothing changes
    EXPECT_EQ(manager->renderers().size(), 1u);
}

TEST_F(InstancingTest, MismatchedArraysAreRefusedAndBadDescriptionsSkipped) {
    LoadSetting();
    std::vector<Engine::Matrix4x4> two(2, Engine::Matrix4x4::identity), three(3, Engine::Matrix4x4::identity);
    std::vector<Engine::Vector4> positions(3);
    EXPECT_THROW(InstanceData(material, mesh, 0, {}, two, three, positions), std::invalid_argument);
    InstancedRendererManager* manager = Rendering({Instances(4)});
    // Built with four of everything, then left with three positions, so the sizes must be checked
    // again when the data is handed over.
    auto edited = Instances(4);
    edited->worldPositions.pop_back();  // scripts may edit the arrays after construction
    EXPECT_THROW(manager->SetData(std::vector<std::shared_ptr<InstanceData>>{edited}), std::invalid_argument);
    // The check comes before the old batches are released, so a refused list leaves the running
    // one intact.
    EXPECT_EQ(manager->renderers().size(), 1u);  // nothing changed
    auto noMesh = Instances(3);
    noMesh->mesh = nullptr;
    // Three empty arrays agree in size, so the constructor accepts them; it is SetData that leaves
    // the description out.
    auto empty =
        std::make_shared<InstanceData>(material, mesh, 0, Engine::Vector4(), std::vector<Engine::Matrix4x4>{},
                                       std::vector<Engine::Matrix4x4>{}, std::vector<Engine::Vector4>{});
    manager->SetData(std::vector<std::shared_ptr<InstanceData>>{noMesh, empty, Instances(2)});
    ASSERT_EQ(manager->renderers().size(), 1u);
    EXPECT_EQ(manager->renderers()[0]->instanceData->instanceCount, 2);
    // The message counts descriptions from 1, so the one without a mesh, first in the list, is
    // number 1.
    EXPECT_TRUE(
        log.Contains(Engine::LogType::Error, "description 1 is skipped: InstancedRenderer: it has no mesh"));
    EXPECT_TRUE(log.Contains(Engine::LogType::Error,
                             "description 2 is skipped: InstancedRenderer: it has no instances"));
}

TEST_F(InstancingTest, ABatchWhoseMeshIsGoneIsSkippedWithoutCulling) {
    LoadSetting();
    auto data = Instances(4);
    // A mesh of its own, so that destroying it leaves the fixture's shared mesh alone.
    Engine::Mesh* own = Adopt(std::make_unique<Engine::Mesh>());
    own->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    own->SetTriangles({0, 1, 2});
    data->mesh = own;
    Rendering({data});
    runtime.Step();
    EXPECT_EQ(cull->dispatchCount(), 1);
    // Takes effect immediately, so the very next frame already finds the mesh gone.
    Engine::DestroyImmediate(own);
    runtime.Step();
    EXPECT_TRUE(Draws().empty());
    // The count is still 1, so the mesh is checked before any culling work is dispatched.
    EXPECT_EQ(cull->dispatchCount(), 1);
}

TEST_F(InstancingTest, NoMainCameraOrNoCullShaderDrawsNothingAndANewMainCameraIsTaken) {
    LoadSetting(0, false);
    InstancedRendererManager* manager = Rendering({Instances(5, 1)});
    camera->transform()->SetPosition({0, 0, -20});
    runtime.Step();
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "names no cull compute shader"));
    const size_t errors = log.Count(Engine::LogType::Error);
    runtime.Step();
    EXPECT_EQ(log.Count(Engine::LogType::Error), errors);  // once per batch
    // The shader is put in while the batch exists and is picked up by the next frame, without
    // another Init or new data.
    InstancedRendererSetting::Loaded()->cullSetting.cullCompute = cull;
    runtime.Step();
    EXPECT_EQ(Draws().size(), 1u);
    Engine::DestroyImmediate(cameraObject);
    runtime.Step();  // no main camera: skipped
    EXPECT_TRUE(Draws().empty());
    Engine::GameObject* other = Engine::GameObject::Create("Other", scene);
    other->SetTag("MainCamera");
    other->AddComponent<Engine::Camera>();
    other->transform()->SetPosition({5, 6, 7});
    // The new camera is found by its tag. A draw is issued even if it sees no instance, so it is
    // the position read below that shows which camera was used.
    runtime.Step();
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_NEAR(manager->CameraParams().worldPosition.y, 6, 1e-4f);
}

TEST_F(InstancingTest, AnAuthoredControllerHandsItsDescriptionsOverWithoutStartingToDraw) {
    LoadSetting();
    InstancedRendererManager* manager = InstancedRendererManager::Instance();
    // Only Init is called, not StartRendering, so batches can exist while drawing is still off.
    manager->Init();
    Engine::GameObject* go = Engine::GameObject::Create("Instances", scene);
    auto* controller = go->AddComponent<InstanceDataController>();
    // A copy of the description, since the controller stores its descriptions by value and the
    // bounds are changed first.
    InstanceData authored = *Instances(4, 1);
    authored.renderBounds = Engine::Bounds(Engine::Vector3(1, 2, 3), Engine::Vector3(2, 2, 2));
    controller->instanceDatas.push_back(authored);
    camera->transform()->SetPosition({0, 0, -20});
    runtime.Step();  // starts: the batches are made
    ASSERT_EQ(manager->renderers().size(), 1u);
    EXPECT_TRUE(Draws().empty());
    manager->StartRendering();
    runtime.Step();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].bounds.center, Engine::Vector3(1, 2, 3));  // authored bounds kept
}

}  // namespace
}  // namespace Kestrune::InstancedRendering::Testing
