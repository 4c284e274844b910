/*
 * Exercises the entity store from single structural changes up to a world driven by the frame
 * loop. Entities with the same set of component types share an archetype, so adding or removing a
 * component moves a row, and the tests check that values and handles survive this. Queries select
 * archetypes by their component types, and passes over them may be cut into chunks for several
 * threads; these runs are compared with sequential ones. Command buffers delay changes until
 * playback. Each test builds its own manager, except the last, which uses the default world of a
 * Runtime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/entities/parallel_passes.h"
#include "engine/entities/world.h"

namespace Engine::Entities {
namespace {

struct Position {
    float x = 0;
};
struct Speed {
    float v = 0;
};
// The empty structs are tags: they carry no data, and only their presence on an entity matters to
// queries and HasComponent.
struct Moving {};
struct Parked {};
struct Late {};
struct Frozen {};
struct Tracked {  // managed: counts its live copies
    std::shared_ptr<int> alive;
};

TEST(EntityWorld, StructuralChangesKeepEveryValueWithItsEntity) {
    EntityManager m;
    std::vector<Entity> es;
    for (int i = 0; i < 40; ++i) {
        Entity e = m.CreateEntity();
        m.AddComponent(e, Position{float(i)});
        // Speed on odd entities and Moving on multiples of three spread the 40 entities over four
        // archetypes, so later removals disturb several of them.
        if (i % 2) m.AddComponent(e, Speed{float(i * 10)});
        if (i % 3 == 0) m.AddComponent<Moving>(e);
        es.push_back(e);
    }
    // Remove from the middle of archetypes and destroy some: rows move, values follow.
    for (int i = 0; i < 40; i += 4) m.RemoveComponent<Speed>(es[size_t(i + 1)]);
    // Destroys 0, 5, 10 and so on up to 35. Some of these, such as 5, have already lost their
    // Speed in the loop above.
    for (int i = 0; i < 40; i += 5) m.DestroyEntity(es[size_t(i)]);
    for (int i = 0; i < 40; ++i) {
        const Entity e = es[size_t(i)];
        if (i % 5 == 0) {
            EXPECT_FALSE(m.Exists(e));
            continue;
        }
        EXPECT_EQ(m.GetComponentData<Position>(e).x, float(i));
        // Odd entities began with Speed, and 1, 5, 9 and so on lost it. So 3 and 7 still have it
        // (2 % 4 and 6 % 4 are 2), while 5 does not (4 % 4 is 0).
        const bool speed = i % 2 && (i - 1) % 4 != 0;
        ASSERT_EQ(m.HasComponent<Speed>(e), speed) << i;
        if (speed) EXPECT_EQ(m.GetComponentData<Speed>(e).v, float(i * 10));
        EXPECT_EQ(m.HasComponent<Moving>(e), i % 3 == 0);
    }
    const Entity reused = m.CreateEntity();
    EXPECT_FALSE(m.Exists(es[0])) << "a reused slot does not revive the old handle";
    EXPECT_TRUE(m.Exists(reused));
    EXPECT_FALSE(m.AddComponent(es[1], Position{99})) << "present: overwritten, not added";
    EXPECT_EQ(m.GetComponentData<Position>(es[1]).x, 99);
    // A direct change to a destroyed entity throws, whereas a command buffer skips it at playback.
    EXPECT_THROW(m.AddComponent(es[0], Position{}), std::invalid_argument);
}

TEST(EntityWorld, QueriesSelectAllAnyAndNone) {
    EntityManager m;
    auto make = [&](bool speed, bool moving, bool frozen) {
        Entity e = m.CreateEntity();
        m.AddComponent(e, Position{});
        if (speed) m.AddComponent(e, Speed{});
        if (moving) m.AddComponent<Moving>(e);
        if (frozen) m.AddComponent<Frozen>(e);
        return e;
    };
    make(true, true, false);
    make(true, false, true);
    make(false, true, false);
    make(true, true, true);
    make(false, false, false);
    // Of the five entities, the first has Speed and Moving and the third has Moving, so they
    // match. The second and fourth are Frozen, and the last has neither Speed nor Moving.
    EntityQuery& q = m.CreateQuery(QueryDesc().All<Position>().Any<Speed, Moving>().None<Frozen>());
    EXPECT_EQ(q.CalculateEntityCount(), 2u);
    // An equal description returns the same query object, so asking again does not build a second
    // one.
    EXPECT_EQ(&q, &m.CreateQuery(QueryDesc().All<Position>().Any<Speed, Moving>().None<Frozen>()));
    make(true, false, false);  // a new archetype joins the cached list
    EXPECT_EQ(q.CalculateEntityCount(), 3u);
}

TEST(EntityWorld, CommandBufferPlaysBackInOrderAndSkipsWhatIsGone) {
    EntityManager m;
    Entity a = m.CreateEntity(), b = m.CreateEntity();
    m.AddComponent(a, Position{1});
    EntityCommandBuffer ecb;
    ecb.AddComponent<Moving>(a);
    ecb.SetComponent(a, Position{5});
    ecb.AddComponent(b, Speed{3});
    ecb.DestroyEntity(b);
    ecb.AddComponent(b, Position{7});  // b is gone by then
    ecb.SetComponent(a, Speed{1});     // a has no Speed: skipped
    // The order of these two commands matters: removing and then adding leaves Position at 9,
    // while the reverse would leave no Position at all.
    ecb.RemoveComponent<Position>(a);
    ecb.AddComponent(a, Position{9});
    EXPECT_TRUE(m.HasComponent<Position>(a));
    EXPECT_FALSE(m.HasComponent<Moving>(a)) << "nothing happens before playback";
    ecb.Playback(m);
    EXPECT_TRUE(ecb.empty());
    EXPECT_TRUE(m.HasComponent<Moving>(a));
    EXPECT_EQ(m.GetComponentData<Position>(a).x, 9);
    EXPECT_FALSE(m.HasComponent<Speed>(a));
    EXPECT_FALSE(m.Exists(b));
}

TEST(EntityWorld, ManagedComponentsAreDestroyedExactlyOnce) {
    auto alive = std::make_shared<int>(0);
    {
        EntityManager m;
        std::vector<Entity> es;
        for (int i = 0; i < 50; ++i) {
            Entity e = m.CreateEntity();
            m.AddComponent(e, Tracked{alive});
            // The entity moves from an archetype with Tracked to one with Tracked and Position. If
            // the old copy were not destroyed after the move, the use count would climb above one
            // per entity.
            m.AddComponent(e, Position{float(i)});  // moves the managed value between archetypes
            es.push_back(e);
        }
        // One reference is the local pointer and 50 belong to the entities. Destroying the 25 even
        // ones leaves 26, and removing Tracked from entity 1 leaves 25.
        EXPECT_EQ(alive.use_count(), 51);
        for (int i = 0; i < 50; i += 2) m.DestroyEntity(es[size_t(i)]);
        EXPECT_EQ(alive.use_count(), 26);
        m.RemoveComponent<Tracked>(es[1]);
        EXPECT_EQ(alive.use_count(), 25);
        // Entity 3 still finds its own value although its neighbours were destroyed and their rows
        // filled or moved.
        EXPECT_EQ(m.GetComponentData<Position>(es[3]).x, 3);
    }
    EXPECT_EQ(alive.use_count(), 1) << "the manager's end destroys the rest";
}

TEST(EntityWorld, ParallelPassEqualsSequentialPass) {
    auto run = [](bool parallel) {
        EntityManager m;
        for (int i = 0; i < 5000; ++i) {
            Entity e = m.CreateEntity();
            m.AddComponent(e, Position{float(i)});
            m.AddComponent(e, Speed{float(i % 7)});
            // Splits the 5000 entities into 1667 with Moving and 3333 without, so the query spans
            // several archetypes of unequal size.
            if (i % 3 == 0) m.AddComponent<Moving>(e);
        }
        // An emptied archetype between the filled ones: chunks cross archetypes and skip it.
        Entity gone = m.CreateEntity();
        m.AddComponent(gone, Position{});
        m.AddComponent(gone, Speed{});
        m.AddComponent<Parked>(gone);
        m.DestroyEntity(gone);
        for (int i = 0; i < 37; ++i) {
            Entity e = m.CreateEntity();
            m.AddComponent(e, Position{float(-i)});
            m.AddComponent(e, Speed{float(i)});
            m.AddComponent<Late>(e);
        }
        EntityQuery& q = m.CreateQuery(QueryDesc().All<Position, Speed>());
        // Each step reads the x the previous one wrote, so a pass must be complete before the next
        // starts. Entity 4, with x 4 and speed 4, goes to 6, 7 and then 7.5.
        for (int step = 0; step < 3; ++step)
            q.ForEachParallel<Position, Speed>([](Position& p, const Speed& s) { p.x = p.x * 0.5f + s.v; },
                                               parallel, 16);
        std::vector<float> out;
        q.ForEach<Position>([&](Entity, const Position& p) { out.push_back(p.x); });
        return out;
    };
    // Exact float comparison is valid here because each row is computed from its own values alone;
    // no sum depends on the order of the threads.
    EXPECT_EQ(run(true), run(false));
}

// Counts per row how often the first and the second pass reached it, which exposes skipped and
// repeated rows.
struct Visits {
    int32_t first = 0, second = 0;
};

// Three passes over overlapping queries in one dispatch, the second reading what the first wrote
// on its row, against the same passes run one after the other over all rows.
TEST(EntityWorld, PassesInOneDispatchEqualThePassesRunOneAfterTheOther) {
    auto run = [](bool parallel) {
        EntityManager m;
        for (int i = 0; i < 4000; ++i) {
            Entity e = m.CreateEntity();
            m.AddComponent(e, Position{float(i % 101)});
            m.AddComponent(e, Visits{});
            if (i % 3) m.AddComponent(e, Speed{float(i % 7)});
            if (i % 5 == 0) m.AddComponent<Moving>(e);
        }
        Entity gone = m.CreateEntity();  // an emptied archetype is skipped
        m.AddComponent(gone, Position{});
        m.AddComponent<Parked>(gone);
        m.DestroyEntity(gone);
        // Despite its name this query asks for Speed, not for the Moving tag; tagged is the one
        // that needs Moving.
        EntityQuery& moving = m.CreateQuery(QueryDesc().All<Position, Speed, Visits>());
        EntityQuery& all = m.CreateQuery(QueryDesc().All<Position, Visits>());
        EntityQuery& tagged = m.CreateQuery(QueryDesc().All<Speed, Moving>());
        auto step = [](Position& p, const Speed& s, Visits& v) {
            p.x = p.x * 0.5f + s.v;
            ++v.first;
        };
        auto scale = [](Position& p, Visits& v) {
            // Reading v.first makes the order of passes visible. Entity 1 starts with x 1 and
            // speed 1: step gives 1.5, then scale gives 2.25 - 1 = 1.25. The other way round would
            // end at 1.75.
            p.x = p.x * 1.5f - float(v.first);
            ++v.second;
        };
        // Runs after step has read the speed, so the lower value takes effect in the next frame.
        auto slow = [](Speed& s) { s.v *= 0.75f; };
        ParallelPasses passes;
        for (int frame = 0; frame < 3; ++frame) {
            passes.Add<Position, Speed, Visits>(moving, step);
            passes.Add<Position, Visits>(all, scale);
            passes.Add<Speed>(tagged, slow);
            EXPECT_EQ(passes.size(), 3u);
            passes.Run(parallel, 64);
            EXPECT_EQ(passes.size(), 0u) << "Run forgets its passes";
        }
        // n chunks are described by n + 1 cuts, so more than two cuts means at least two chunks.
        // With a single worker no split is required.
        if (parallel && ParallelWorkers() > 1) EXPECT_GT(passes.cuts().size(), 2u) << "the rows were cut";
        std::vector<float> out;
        all.ForEach<Position, Visits>([&](Entity e, const Position& p, const Visits& v) {
            out.push_back(p.x);
            // Speeds here are never negative, so -1 marks a row without Speed unmistakably.
            out.push_back(m.HasComponent<Speed>(e) ? m.GetComponentData<Speed>(e).v : -1);
            // Rows without Speed are outside the first pass, so their first count stays 0 through
            // all three frames.
            EXPECT_EQ(v.first, m.HasComponent<Speed>(e) ? 3 : 0) << "each row once per pass";
            EXPECT_EQ(v.second, 3);
        });
        return out;
    };
    EXPECT_EQ(run(true), run(false));
}

// Chunk cuts fall on whole cache lines of every column, and every row belongs to one chunk.
TEST(EntityWorld, ChunksCutOnCacheLinesInsideEachArchetype) {
    EntityManager m;
    for (int i = 0; i < 1000; ++i) m.AddComponent(m.CreateEntity(), Position{});
    for (int i = 0; i < 700; ++i) {
        Entity e = m.CreateEntity();
        m.AddComponent(e, Position{});
        m.AddComponent<Moving>(e);
    }
    EntityQuery& q = m.CreateQuery(QueryDesc().All<Position>());
    RowChunks chunks;
    for (Archetype* a : q.Archetypes()) {
        chunks.Add(a);
        // A cut at a multiple of kRowAlign rows falls on a cache line only if the column itself
        // starts on an aligned address.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a->Array<Position>()) % kColumnAlign, 0u);
    }
    ASSERT_EQ(chunks.total(), 1700u);
    // Most of these counts do not divide 1700 evenly; seven chunks would hold about 242.9 rows
    // each, so the cuts have to be rounded.
    for (size_t n : {2u, 5u, 6u, 7u, 16u}) {
        chunks.Cut(n);
        const std::vector<size_t>& cuts = chunks.cuts();
        ASSERT_EQ(cuts.size(), n + 1);
        EXPECT_EQ(cuts.front(), 0u);
        EXPECT_EQ(cuts.back(), 1700u);
        for (size_t c = 1; c < n; ++c) {
            // Equal neighbours are allowed: rounding may leave a chunk empty, but cuts must not
            // run backwards.
            EXPECT_LE(cuts[c - 1], cuts[c]);
            // Cuts are numbered across both archetypes, while alignment counts from the start of
            // each. Cut 1064, for example, is row 64 of the second one.
            const size_t local = cuts[c] < 1000 ? cuts[c] : cuts[c] - 1000;
            EXPECT_TRUE(local % kRowAlign == 0 || cuts[c] == 1000) << n << " chunks, cut " << cuts[c];
        }
    }
    std::vector<int> seen(1700);
    chunks.Run(
        [&](const RowChunks::Span& span, size_t begin, size_t end) {
            // begin and end are relative to the span, and span.first turns them into overall row
            // numbers. The plain increment needs no lock as long as no two chunks share a row.
            for (size_t i = begin; i < end; ++i) ++seen[span.first + i];
        },
        6, 16);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 1700);
}

class Counter final : public SystemBase {
public:
    void OnUpdate() override {
        // Counted before the throw, so a failing update is still visible in the total.
        ++updates;
        if (throws) throw std::runtime_error("system failed");
    }
    int updates = 0;
    bool throws = false;
};

TEST(EntityWorld, DefaultWorldRunsEachFrameAndEndsWithItsRuntime) {
    // A weak pointer observes the world without keeping it alive, so it can show that the
    // runtime's end destroys it.
    std::weak_ptr<World> handle;
    {
        Runtime runtime;
        World& world = World::DefaultGameObjectInjectionWorld();
        EXPECT_EQ(&world, &World::DefaultGameObjectInjectionWorld());
        Counter& c = world.GetOrCreateSystem<Counter>();
        c.throws = true;  // logged, the frame goes on
        Entity e = world.entityManager().CreateEntity();
        world.endSimulation().CreateCommandBuffer().AddComponent<Moving>(e);
        runtime.RunFrames(2);
        // Two updates in two frames show that a system which threw in the first frame is called
        // again in the next.
        EXPECT_EQ(c.updates, 2);
        EXPECT_TRUE(world.entityManager().HasComponent<Moving>(e)) << "played back at the end of the step";
        EXPECT_FLOAT_EQ(world.deltaTime(), 1.0f / 60);
        handle = World::DefaultWorldHandle();
    }
    EXPECT_TRUE(handle.expired());
}

}  // namespace
}  // namespace Engine::Entities
