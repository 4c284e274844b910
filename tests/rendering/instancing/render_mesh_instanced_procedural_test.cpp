/*
 * Runs whole frames of the component that culls mesh renderers with a compute shader, and checks
 * its dispatches, buffers, draws and renderer flags. An active group switches its own renderers on
 * and off from visibility flags read back later, so its result lags behind the dispatch. A group
 * that is not active is drawn instanced and leaves its renderers alone. The first Step after
 * creation finds the main camera, so the tests step twice before expecting a dispatch or a draw.
 * Buffers are sized when the component is enabled, not when the object list changes.
 */
#include "kestrune/rendering/instancing/render_mesh_instanced_procedural.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/transform.h"
#include "kestrune/rendering/instancing/graphics_buffer.h"
#include "tests/rendering/instancing/procedural_fixture.h"

namespace Kestrune::InstancedRendering::Testing {
namespace {

TEST_F(ProceduralTest, GroupsDispatchInSixtyFoursWithAPowerOfTwoVisibleIndexBuffer) {
    // Dispatch groups are the count divided by 64, rounded up, and the capacity is the next power
    // of two: 65 objects need 2 groups and 128 entries, 3 objects need 1 group and 4 entries, and
    // 64 fits both exactly.
    for (const auto& [n, groups, capacity] :
         std::vector<std::tuple<int, int, int>>{{64, 1, 64}, {65, 2, 128}, {3, 1, 4}}) {
        auto* c = Component(Objects(n), false);
        runtime.Step();  // finds the main camera, draws nothing
        runtime.Step();
        EXPECT_EQ(shader->lastDispatch().x, groups) << n;
        EXPECT_EQ(c->renderGroups[0].visibleInstanceOnlyTransformBuffer->Count(), capacity) << n;
        // Destroyed inside the loop so that the next round's lastDispatch can come from its own
        // component alone.
        Engine::DestroyImmediate(c->gameObject());
    }
}

TEST_F(ProceduralTest, ADrawnGroupDrawsItsVisibleObjectsInstanced) {
    auto objs = Objects(10, 20);  // x = 0 .. 180: only the first few are in view
    auto* c = Component(objs, false);
    runtime.Step();
    EXPECT_TRUE(Draws().empty());  // the first frame only finds the camera
    runtime.Step();
    ASSERT_EQ(Draws().size(), 1u);
    const Engine::InstancedDraw& d = Draws()[0];
    // The exact number depends on the camera's view, so a range is checked: above 0 and below 10
    // shows that culling kept some objects and removed others.
    const uint32_t visible = d.instanceCount();
    EXPECT_GT(visible, 0u);
    EXPECT_LT(visible, 10u);
    EXPECT_EQ(d.material.Get(), material);
    EXPECT_TRUE(material->IsKeywordEnabled("_DrawMeshInstancedProcedural"));
    // The layer comes from the group's reference object, which the fixture puts on layer 5; the
    // objects in the row are not given one.
    EXPECT_EQ(d.layer, 5);
    EXPECT_EQ(d.bounds.extents, Engine::Vector3(5000, 5000, 5000));
    EXPECT_EQ(d.lightProbeUsage, Engine::LightProbeUsage::BlendProbes);
    EXPECT_EQ(material->GetBuffer("_ObjectToWorldBuffer"), c->renderGroups[0]._ObjectToWorldBuffer->target());
    for (const auto& r : objs) EXPECT_TRUE(r->enabled());  // its own renderers are not touched
    // The material outlives the component, so the keyword that selects instanced drawing has to be
    // taken off again on disable.
    c->gameObject()->SetActive(false);
    EXPECT_FALSE(material->IsKeywordEnabled("_DrawMeshInstancedProcedural"));
}

TEST_F(ProceduralTest, AnActiveGroupFollowsTheLastReadBack) {
    auto objs = Objects(3, 200);  // x = 0 in view, x = 200 and 400 out of it
    auto* c = Component(objs, true);
    runtime.Step();
    runtime.Step();  // first drawing frame: every flag still 0
    for (const auto& r : objs) EXPECT_FALSE(r->enabled());
    runtime.Step();  // the read-back of the previous frame has arrived
    EXPECT_TRUE(objs[0]->enabled());
    EXPECT_FALSE(objs[1]->enabled());
    EXPECT_FALSE(objs[2]->enabled());
    // An active group is shown by its ordinary renderers, so the shared material must not be
    // switched to instanced drawing.
    EXPECT_FALSE(material->IsKeywordEnabled("_DrawMeshInstancedProcedural"));
    // One Step is enough for all renderers to come on, although the last flags read back were 1,
    // 0, 0.
    c->viewCulling = false;  // "Default": every renderer on
    runtime.Step();
    EXPECT_EQ(shader->KernelName(shader->lastDispatch().kernel), "Default");
    for (const auto& r : objs) EXPECT_TRUE(r->enabled());
}

TEST_F(ProceduralTest, UpdateObjectUploadsTheGroupsArraysButNotTheArguments) {
    auto objs = Objects(4);
    auto* c = Component(objs, false);
    Group& g = c->renderGroups[0];
    // The 9s make an upload of the arguments visible: they must survive UpdateObject, while
    // UpdateAllBuffer replaces them and puts the object count, 4, at index 1.
    const uint32_t marker[5] = {9, 9, 9, 9, 9};
    g.argsBuffer->target()->SetData(std::span<const uint32_t>(marker));
    objs[2]->transform()->SetPosition({0, 50, 0});
    c->UpdateObject(0, 2);
    std::vector<Engine::Matrix4x4> uploaded(4);
    g._ObjectToWorldBuffer->GetData(std::span<Engine::Matrix4x4>(uploaded));
    EXPECT_EQ(uploaded[2].GetPosition().y, 50);
    std::vector<Engine::Bounds> boxes(4);
    g.boundsBuffer->GetData(std::span<Engine::Bounds>(boxes));
    // The mesh spans y from 0 to 1, so its box is centred 0.5 above the object: 50 + 0.5.
    EXPECT_NEAR(boxes[2].center.y, 50.5f, 1e-4f);
    EXPECT_EQ(g.argsBuffer->target()->As<uint32_t>()[0], 9u);
    // The arguments are group and object index. Object 4 is one past the last of four, and group 1
    // does not exist.
    EXPECT_THROW(c->UpdateObject(0, 4), std::out_of_range);
    EXPECT_THROW(c->UpdateObject(1, 0), std::out_of_range);
    c->UpdateAllBuffer();
    EXPECT_EQ(g.argsBuffer->target()->As<uint32_t>()[1], 4u);
}

TEST_F(ProceduralTest, ANewObjectListWaitsForTheNextEnableAndOldReadBacksAreDropped) {
    auto* c = Component(Objects(2), true);
    runtime.Step();
    runtime.Step();  // a read-back of the two-object buffers is under way
    // This reference stays usable across the disable and enable below because the vector of groups
    // is not resized.
    Group& g = c->renderGroups[0];
    g.SetObjects(Objects(5));
    c->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);  // rebuilt for five objects
    EXPECT_EQ(g.builtCount(), 5);
    g.SetObjects(Objects(9));  // more objects than the buffers: ignored until the next enable
    runtime.Step();            // the old read-back arrives and is dropped
    // The object at x = 0 is in view, so accepting the old answer would have put a 1 at the front.
    EXPECT_EQ(g.visibleTransformID, std::vector<uint32_t>(5, 0u));
    runtime.Step();
    runtime.Step();
    // Still five flags and not nine: the frames keep to the count the buffers were built for.
    EXPECT_EQ(g.visibleTransformID.size(), 5u);
    EXPECT_EQ(g.visibleTransformID[0], 1u);
}

TEST_F(ProceduralTest, WithoutACullingShaderActiveGroupsStayOnAndDrawnGroupsDrawNothing) {
    auto objs = Objects(2);
    auto* active = Component(objs, true);
    auto* drawn = Component(Objects(2), false);
    active->cullingComputeShader = nullptr;
    drawn->cullingComputeShader = nullptr;
    // Switched off beforehand, so that finding them on afterwards proves the component did it.
    for (const auto& r : objs) r->SetEnabled(false);
    runtime.Step();
    runtime.Step();
    for (const auto& r : objs) EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "no culling compute shader"));
}

TEST_F(ProceduralTest, BuffersReportTheirSizesAndDisposeAllSkipsDisposedOnes) {
    using Lurin::Graphics::Buffer;
    using Lurin::Graphics::ElementType;
    // Other buffers may be registered already, so the counts below are relative to this one.
    const size_t before = Buffer::buffers().size();
    {
        Buffer a(8, ElementType::Bounds, Engine::ComputeBufferType::Structured);
        Buffer b(3, 20, Engine::ComputeBufferType::IndirectArguments);
        // A Bounds is two vectors of three floats, 6 * 4 = 24 bytes; a matrix is 16 * 4 = 64.
        EXPECT_EQ(a.Stride(), 24);
        EXPECT_EQ(b.Stride(), 20);
        EXPECT_EQ(Buffer::SizeOf(ElementType::Matrix4x4), 64);
        Buffer c(8, ElementType::Int32, Engine::ComputeBufferType::Structured);
        std::vector<int> values{0, 1, 2, 3, 4, 5, 6, 7}, out(6, -1);
        c.SetData(values);
        // Copies 3 elements from buffer index 5 to output index 2, so 5, 6, 7 land at positions 2
        // to 4 and the other -1s stay.
        c.GetData(std::span<int>(out), 2, 5, 3);
        EXPECT_EQ(out, (std::vector<int>{-1, -1, 5, 6, 7, -1}));
        a.Dispose();
        // Disposing releases the target but does not unregister the wrapper, so all three still
        // count and DisposeAll meets one that is already disposed.
        EXPECT_EQ(Buffer::buffers().size(), before + 3);
        Buffer::DisposeAll();
        EXPECT_EQ(b.target(), nullptr);
        EXPECT_THROW(c.SetData(values), std::logic_error);
    }
    EXPECT_EQ(Buffer::buffers().size(), before);  // wrappers leave the registry with their owners
}

}  // namespace
}  // namespace Kestrune::InstancedRendering::Testing
