/*
 * Tests the splitting of work into numbered chunks that the calling thread and helper threads
 * share. A plain function pointer with a context pointer does the work, and Tally counts the runs
 * of each chunk, so lost and repeated chunks both show. Run does the whole job in one call, while
 * Start and Finish leave the caller free in between; results may be read only after Finish.
 */
#include "engine/jobs/burst.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Engine::Jobs::Burst;

// Counts how often each chunk ran.
struct Tally {
    explicit Tally(size_t n) : runs(n) {}
    std::vector<std::atomic<int>> runs;
    // Static, so that it fits the plain function pointer, with the object passed as context. The
    // atomic add keeps a count correct even if a chunk were run twice at once.
    static void Body(void* p, size_t c) noexcept { static_cast<Tally*>(p)->runs[c].fetch_add(1); }
    bool EachOnce() const {
        for (const auto& r : runs)
            if (r.load() != 1) return false;
        return true;
    }
};

TEST(Burst, EveryChunkRunsExactlyOnce) {
    struct Case {
        size_t chunks, helpers;
    };
    // Covers no work at all, a single chunk, no helpers, and more helpers than chunks. Many rounds
    // give different thread timings a chance to occur.
    for (const Case c :
         {Case{0, 4}, Case{1, 4}, Case{2, 0}, Case{2, 1}, Case{7, 3}, Case{64, 64}, Case{1000, 15}})
        for (int round = 0; round < 50; ++round) {
            Tally tally(c.chunks);
            Burst::Run(&Tally::Body, &tally, c.chunks, c.helpers);
            ASSERT_TRUE(tally.EachOnce())
                << c.chunks << " chunks, " << c.helpers << " helpers, round " << round;
        }
}

TEST(Burst, ResultsAreCompleteOnlyAfterFinish) {
    std::vector<int> out(4096, 0);
    struct Context {
        std::vector<int>* out;
    } ctx{&out};
    Burst burst;
    for (int frame = 1; frame <= 20; ++frame) {
        burst.Start(
            [](void* p, size_t c) noexcept {
                auto& v = *static_cast<Context*>(p)->out;
                // 4096 values make 64 chunks of 64. Chunk 2 owns 128 to 191, so no two chunks
                // touch the same element and plain ints suffice.
                for (size_t i = c * 64; i < (c + 1) * 64; ++i) ++v[i];
            },
            &ctx, out.size() / 64, 8);
        // With a concurrency of 1 the burst need not be running after Start.
        EXPECT_TRUE(burst.Running() || Engine::Jobs::BurstConcurrency() == 1);
        burst.Finish();
        EXPECT_FALSE(burst.Running());
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], frame) << i;
    }
}

// More bursts open at once than the team serves, from several threads and nested inside chunks:
// the ones that find no room run on their own thread, and every chunk still runs once.
TEST(Burst, ConcurrentAndNestedBurstsEachRunEveryChunkOnce) {
    struct Nested {
        std::vector<Tally> inner;
        static void Body(void* p, size_t c) noexcept {
            Tally& t = static_cast<Nested*>(p)->inner[c];
            Burst::Run(&Tally::Body, &t, t.runs.size(), 4);
        }
    };
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&failures] {
            for (int round = 0; round < 30; ++round) {
                Nested nested;
                // The list is complete before Run starts, because growing it later would move the
                // tallies that chunks are using.
                for (int i = 0; i < 8; ++i) nested.inner.emplace_back(16);
                Burst::Run(&Nested::Body, &nested, nested.inner.size(), 4);
                for (const Tally& t : nested.inner)
                    if (!t.EachOnce()) failures.fetch_add(1);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(Burst, NoSpinWindowStillRunsEveryChunk) {
    // The spin window is shared by the whole process, so it is saved here and put back for other
    // tests.
    const auto window = Engine::Jobs::BurstSpinWindow();
    Engine::Jobs::SetBurstSpinWindow(std::chrono::nanoseconds(0));
    for (int round = 0; round < 50; ++round) {
        Tally tally(32);
        Burst::Run(&Tally::Body, &tally, 32, 8);
        ASSERT_TRUE(tally.EachOnce()) << round;
    }
    Engine::Jobs::SetBurstSpinWindow(window);
    EXPECT_EQ(Engine::Jobs::BurstSpinWindow(), window);
}

}  // namespace
