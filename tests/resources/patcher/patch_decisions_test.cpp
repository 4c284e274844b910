/*
 * Tests two patching decisions as plain functions, without files or a network. PlanBundle weighs
 * the local record and the length of a partial download against the remote bundle. EvaluateWindow
 * says whether the next batch may start and how large it may be; the simulation plays its caller
 * and keeps the counts it is given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "kestrune/resources/patcher/bundle_plan.h"
#include "kestrune/resources/patcher/download_window.h"

namespace Kestrune::Resource {
namespace {

TEST(BundlePlanTest, Table) {
    const BundleInfo remote("a", "a.bundle", "7", 100);
    const LocalBundleInfo done(remote, true);
    const LocalBundleInfo partial(remote, false);
    const LocalBundleInfo other(BundleInfo("a", "a.bundle", "8", 100), true);
    struct Case {
        const LocalBundleInfo* prev;
        std::optional<int64_t> partialLength;
        bool current, deleteFile, deletePartial;
        int64_t resumeFrom, counted;
    };
    // Unless the bundle is current, the last column is Size less the resume offset: 100 - 40 = 60
    // when resuming, 100 when starting again.
    const Case cases[] = {
        {&done, std::nullopt, true, false, false, 0, 0},
        {&partial, 40, false, false, false, 40, 60},     // same hash, shorter: resume
        {&partial, 100, false, false, true, 0, 100},     // as long as Size: start again
        {&partial, std::nullopt, false, false, false, 0, 100},
        {&other, 40, false, true, true, 0, 100},         // another version: never resume
        {nullptr, 40, false, false, true, 0, 100},       // no record: never resume
        {nullptr, std::nullopt, false, false, false, 0, 100},
    };
    for (const auto& c : cases) {
        const BundlePlan plan = PlanBundle(c.prev, remote, c.partialLength);
        EXPECT_EQ(plan.current, c.current);
        EXPECT_EQ(plan.deleteFile, c.deleteFile);
        EXPECT_EQ(plan.deletePartial, c.deletePartial);
        EXPECT_EQ(plan.resumeFrom, c.resumeFrom);
        EXPECT_EQ(plan.countedSize, c.counted);
    }
}

// Simulates 120 downloads finishing one at a time: batches of 50, then refills once 5 finished.
TEST(DownloadWindowTest, NeverMoreThanFiftyInFlight) {
    const int total = 120;
    int window = 50, next = 0, finished = 0, baseline = 0, inFlight = 0, most = 0;
    std::vector<int> batches;
    while (next < total) {
        const int end = std::min(total, next + window);
        batches.push_back(end - next);
        inFlight += end - next;
        most = std::max(most, inFlight);
        WindowStep step;
        // One download finishes per pass until the window opens. That happens at 5 finished, so
        // after the first 50 it takes 14 refills of 5 to reach 50 + 70 = 120.
        for (;;) {
            step = EvaluateWindow(50, 5, finished - baseline, end, total);
            if (step.proceed) break;
            ++finished;
            --inFlight;
        }
        // Finishes are counted afresh for each batch. Without this the old ones would open the
        // window again at once and too many downloads would run.
        baseline = finished;
        window = step.finished;
        next = end;
    }
    EXPECT_EQ(most, 50);
    EXPECT_EQ(batches.front(), 50);
    EXPECT_EQ(std::accumulate(batches.begin(), batches.end(), 0), total);
    for (size_t i = 1; i < batches.size(); ++i) EXPECT_EQ(batches[i], 5);
}

TEST(DownloadWindowTest, LastBatchStartsOnceTheRemainderFits) {
    // With 10 left to start, 2 finished are too few; with 58 of 60 started, they cover the 2 left.
    // Even 70 finished allow a batch of 50 at most.
    EXPECT_FALSE(EvaluateWindow(50, 5, 2, 50, 60).proceed);
    EXPECT_TRUE(EvaluateWindow(50, 5, 10, 50, 60).proceed);
    EXPECT_TRUE(EvaluateWindow(50, 5, 2, 58, 60).proceed);
    EXPECT_EQ(EvaluateWindow(50, 5, 70, 50, 200).finished, 50);
}

}  // namespace
}  // namespace Kestrune::Resource
