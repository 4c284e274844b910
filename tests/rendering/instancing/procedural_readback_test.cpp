// The read-back of an active group's visibility flags: nothing allocated once warm, and answers
// that no longer belong to the group are dropped. This file counts the binary's heap allocations.
#include <gtest/gtest.h>

#include <vector>

#include "bench/network/alloc_counter.h"
#include "tests/rendering/instancing/procedural_fixture.h"

namespace Kestrune::InstancedRendering::Testing {
namespace {

TEST_F(ProceduralTest, AWarmFrameOfAnActiveCulledGroupAllocatesNothing) {
    auto objs = Objects(300, 2);  // partly in view
    Component(objs, true);
    for (int i = 0; i < 5; ++i) runtime.Step();
    // The main thread's allocations (the benchmark counts every thread's).
    const long before = g_threadAllocations.load();
    t_countAllocations = true;
    for (int i = 0; i < 20; ++i) runtime.Step();
    t_countAllocations = false;
    EXPECT_EQ(g_threadAllocations.load() - before, 0);
    EXPECT_TRUE(objs[0]->enabled());
    EXPECT_FALSE(objs[299]->enabled());
}

TEST_F(ProceduralTest, AReadBackIsDroppedWhenItsGroupWasReplacedOrItsComponentDestroyed) {
    auto* c = Component(Objects(3, 200), true);  // flags 1, 0, 0
    runtime.Step();
    runtime.Step();  // a read-back of the first group is queued
    // A new group in the same place, built to the same buffer generation, with nothing in view.
    Group replacement;
    replacement.reference = reference;
    auto hidden = Objects(3);
    for (const auto& r : hidden) r->transform()->SetPosition({0, 0, -500});  // behind the camera
    replacement.SetObjects(hidden);
    c->renderGroups[0] = replacement;
    c->renderGroups[0].InitBuffers();
    c->renderGroups[0].UpdateBuffer(true, true);
    runtime.Step();  // the old read-back arrives
    EXPECT_EQ(c->renderGroups[0].visibleTransformID, std::vector<uint32_t>(3, 0u));
    runtime.Step();
    runtime.Step();
    EXPECT_EQ(c->renderGroups[0].visibleTransformID, std::vector<uint32_t>(3, 0u));

    auto* other = Component(Objects(2), true);
    runtime.Step();
    runtime.Step();  // a read-back is queued
    Engine::DestroyImmediate(other->gameObject());
    Engine::DestroyImmediate(c->gameObject());
    runtime.Step();  // and finds no component
}

}  // namespace
}  // namespace Kestrune::InstancedRendering::Testing
