/*
 * Drives pools through the life of their copies: request, return, reuse, ageing out and disposal.
 * RequestNow asks KesPool for a copy and steps the engine until the callback delivers it. The
 * tests then hand copies back and look at the idle count, the pool size and what the loader still
 * holds. TestHandle goes the same way through PoolObjectContainer. Deliveries and clean-up happen
 * as frames run, so the frames stepped before a check matter.
 */
#include "kestrune/resources/pool/kes_pool.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/content/text_asset.h"
#include "engine/core/component.h"
#include "engine/log/log_capture.h"
#include "kestrune/resources/pool/pool_object_container.h"
#include "tests/resources/support/catalog_fixture.h"

namespace Kestrune::Resource::Pool {
namespace {

// A component whose asset reference makes its template one dependency level (one frame) slower.
class NeedsText : public Engine::Behaviour {
public:
    Engine::Ref<Engine::TextAsset> text;
};

class KesPoolTest : public KesResourceTest::CatalogFixture {
protected:
    Engine::GameObject* RequestNow(const std::string& name, float lifeTime = 0) {
        // The callback writes to this local, so it has to run before the method returns; that is
        // why the frames are stepped here.
        Engine::GameObject* got = nullptr;
        KesPool::Request(name, [&](const ResourceRef& r, const ResourceArgs&) {
            got = dynamic_cast<Engine::GameObject*>(r.instance);
        }, lifeTime);
        EXPECT_TRUE(StepUntil([&] { return got != nullptr; }));
        return got;
    }
};

// Counts the hook calls and brings Load into the public section, so that a test can choose when
// loading starts.
class TestHandle final : public PoolObjectContainer<Engine::Transform> {
public:
    using PoolObjectContainer::PoolObjectContainer;
    using PoolObjectContainer::Load;
    int loaded = 0, disposedCalls = 0;

protected:
    void OnLoaded(Engine::Transform*) override { ++loaded; }
    void OnDispose() override { ++disposedCalls; }
};

TEST_F(KesPoolTest, CopiesAreInactiveNamedLikeTheTemplateAndReused) {
    Engine::GameObject* a = RequestNow("Box");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Box");
    EXPECT_FALSE(a->activeSelf());
    KesPool::Return("Box", a);
    EXPECT_EQ(RequestNow("Box"), a);
    // The size includes copies that are out: a is out at this point, and the size is 1.
    EXPECT_EQ(KesPool::Find("Box")->PoolSize(), 1);
}

TEST_F(KesPoolTest, MisusedReturnsAreLoggedAndSurvived) {
    Engine::LogCapture log;
    Engine::GameObject* a = RequestNow("Box");
    KesPool::Return("Box", a);
    KesPool::Return("Box", a);
    // The second return is refused. Storing the copy twice would let two later requests share one
    // object.
    EXPECT_EQ(KesPool::Find("Box")->IdleCount(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "物件已在此物件池 !! "));
    KesPool::Return("Box", nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "歸還的物件為空值! AssetName：Box"));
    Engine::Ref<Engine::GameObject> stray(Engine::GameObject::Create("Stray"));
    KesPool::Return("NoPool", stray.Get());
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "歸還物件名稱：Stray\n找不到此物件池 !! NoPool"));
    // An object returned to a pool that does not exist is destroyed, and after this frame the Ref
    // reads as empty.
    runtime.Step();
    EXPECT_FALSE(stray);
}

TEST_F(KesPoolTest, AgesOutAfterItsLifetimeWithEveryCopyHomeAndReleasesTheAsset) {
    Engine::GameObject* a = RequestNow("Box", 5);
    // The lifetime of 5 seconds is 300 frames at 60 a second, so these 400 would end a pool that
    // aged while in use.
    runtime.RunFrames(400);  // a copy is out: never idle
    ASSERT_TRUE(KesPool::IsPoolExist("Box"));
    KesPool::Return("Box", a);
    // Idle time runs from the return: 290 frames are too few, and 20 more make 310, which is
    // enough.
    runtime.RunFrames(60 * 5 - 10);
    EXPECT_TRUE(KesPool::IsPoolExist("Box"));
    runtime.RunFrames(20);
    EXPECT_FALSE(KesPool::IsPoolExist("Box"));
    runtime.RunFrames(2);
    EXPECT_EQ(loader->HeldCount(), 0u);
}

TEST_F(KesPoolTest, DestroyedIdleCopyNoLongerCountsAndPoolThatAgesBeforeArrivalLeaves) {
    Engine::GameObject* a = RequestNow("Box", 0.5f);
    KesPool::Return("Box", a);
    Engine::Destroy(a);
    // Half a second is 30 frames, so the pool must be gone after 40, although its only copy was
    // destroyed and can never be handed out again.
    runtime.RunFrames(40);
    EXPECT_FALSE(KesPool::IsPoolExist("Box"));

    // Ball arrives at the second frame; the pool ages out in the first.
    Engine::TypeRegistry::Instance().Register<NeedsText, Engine::Behaviour>("Tests.Pool.NeedsText").Field("text", &NeedsText::text);
    // The component is found by the type name registered just above. This text replaces the
    // fixture's plain Ball before the test first requests it.
    KesResourceTest::WriteText(folder / "Prefabs/Ball.template", R"({"kind": "template", "objects": [{"id": 1, "name": "Ball",
        "components": [{"type": "Tests.Pool.NeedsText", "fields": {"text": {"asset": "hello.txt"}}}]}]})");
    KesPool::Request("Ball", [](const ResourceRef&, const ResourceArgs&) { FAIL() << "disposed pool served"; }, -1);
    runtime.Step();  // negative lifetime: disposed in the first frame
    ASSERT_FALSE(KesPool::IsPoolExist("Ball"));
    // The template may arrive after its pool has gone, and it must then be released instead of
    // staying held.
    EXPECT_TRUE(StepUntil([&] { return loader->HeldCount() == 0; }));
}

TEST_F(KesPoolTest, ReturningNothingIsRefusedAndKeepsTheIdleCount) {
    Engine::GameObject* a = RequestNow("Box", 5);
    KesPool::Return("Box", a);
    PoolObject* pool = KesPool::Find("Box");
    ASSERT_NE(pool, nullptr);
    const size_t idle = pool->IdleCount();
    Engine::LogCapture log;
    // Goes straight to the pool and past KesPool::Return, which reports a null as an Error; the
    // pool itself logs a Warning.
    pool->Return(nullptr);
    pool->Return(nullptr);  // a stored null would be read here
    EXPECT_EQ(pool->IdleCount(), idle);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "no object to return"));
}

TEST_F(KesPoolTest, HandleDisposedBeforeDeliveryReturnsTheInstanceAndDisposeRunsOnce) {
    auto late = std::make_shared<TestHandle>(1, "Box");
    late->Load(0);
    // No frame has run since Load, so the copy is still on its way. It must end up in the pool
    // without OnLoaded being called, which leaves the idle count equal to the size.
    late->Dispose();
    runtime.RunFrames(30);
    EXPECT_EQ(late->loaded, 0);
    EXPECT_EQ(KesPool::Find("Box")->IdleCount(), static_cast<size_t>(KesPool::Find("Box")->PoolSize()));

    auto handle = std::make_shared<TestHandle>(0, "Bo{0}");
    // The key fills the placeholder, padded to as many digits as the format has zeros: 7 becomes
    // 00007.
    EXPECT_EQ(TestHandle(7, "Audio_{0:00000}").name(), "Audio_00007");
    handle->key = 0;
    handle->nameFormat = "Box";
    handle->Load(0);
    ASSERT_TRUE(StepUntil([&] { return handle->loaded == 1; }));
    handle->Dispose();
    handle->Dispose();
    EXPECT_EQ(handle->disposedCalls, 1);
    // One idle copy, not two: the second Dispose must not return the copy again.
    EXPECT_EQ(KesPool::Find("Box")->IdleCount(), 1u);
}

TEST_F(KesPoolTest, RandomSequencesLeaveNoUsersAndEveryCopyHome) {
    // The fixed seed repeats the same 400 steps, each a request, a return, a load, an unload or up
    // to two frames.
    std::mt19937 rng(12345);
    const std::string names[] = {"Box", "Ball"};
    std::vector<std::pair<std::string, Engine::GameObject*>> out;
    std::vector<std::string> loadUsers;
    for (int step = 0; step < 400; ++step) {
        const std::string& name = names[rng() % 2];
        switch (rng() % 5) {
            case 0:
                // The name is copied so that a late delivery is filed under the right pool. The
                // list is captured by reference and must outlive the last delivery.
                KesPool::Request(name, [&out, name](const ResourceRef& r, const ResourceArgs&) {
                    out.emplace_back(name, dynamic_cast<Engine::GameObject*>(r.instance));
                }, static_cast<float>(rng() % 3));
                break;
            case 1:
                if (!out.empty()) {
                    const size_t i = rng() % out.size();
                    KesPool::Return(out[i].first, out[i].second);
                    out.erase(out.begin() + static_cast<long>(i));
                }
                break;
            case 2: {
                const std::string user = "u" + std::to_string(rng() % 4);
                KesResource::Load(name, user, nullptr);
                loadUsers.push_back(name + "|" + user);
                break;
            }
            case 3:
                if (!loadUsers.empty()) {
                    // The entry stays in the list, so the same user may be unloaded again, here or
                    // in the final round, and Unload has to bear that.
                    const std::string entry = loadUsers[rng() % loadUsers.size()];
                    KesResource::Unload(entry.substr(0, entry.find('|')), entry.substr(entry.find('|') + 1));
                }
                break;
            default: runtime.RunFrames(static_cast<int>(rng() % 3)); break;
        }
    }
    for (const auto& entry : loadUsers) KesResource::Unload(entry.substr(0, entry.find('|')), entry.substr(entry.find('|') + 1));
    ASSERT_TRUE(StepUntil([&] { return out.size() >= 0 && !KesPool::IsPoolExist("Missing"); }));
    runtime.RunFrames(30);  // late deliveries
    // Comes after the wait because a copy delivered later would not be in the list, and its pool
    // would never have all its copies home.
    for (const auto& [name, copy] : out) KesPool::Return(name, copy);
    for (const std::string& name : names) {
        // With lifetimes of 0 to 2 seconds a pool may already have aged out, so finding none is no
        // failure.
        if (PoolObject* pool = KesPool::Find(name)) {
            EXPECT_EQ(pool->IdleCount(), static_cast<size_t>(pool->PoolSize())) << name;
            KesPool::DestroyPool(name);
        }
    }
    runtime.RunFrames(2);
    EXPECT_EQ(loader->HeldCount(), 0u);
}

}  // namespace
}  // namespace Kestrune::Resource::Pool
