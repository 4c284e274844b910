/*
 * Plays texture sequences on raw images by stepping a runtime by hand, then compares parallel and
 * serial runs of the job that advances them. Sequences are queued by name or by an enabled
 * component, join the playing list at a step, and pass their textures to a static setter, which
 * the fixture replaces with a recorder. The job tests need no runtime and schedule ChangeJob on
 * plain arrays.
 */
#include "kestrune/ui/flipbook/ui_raw_image_auto_set_texture_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/log/log_capture.h"
#include "engine/types/type_registry.h"
#include "engine/ui/ui_object.h"
#include "kestrune/ui/flipbook/register_types.h"

namespace Kestrune::UI::Tests {
namespace {

using Manager = UIRawImageAutoSetTextureManager;

// Frames of 0.125 s; every texture a widget is given is recorded by widget name.
class FlipbookTest : public ::testing::Test {
protected:
    FlipbookTest() {
        RegisterUiFlipbookTypes(Engine::TypeRegistry::Instance());
        Manager::TextureSetter = [this](UIRawImage& image, const std::string& name) {
            shown[image.gameObject()->name()].push_back(name);
        };
    }
    // The setter is static and holds this fixture's address, so it must be cleared before the
    // fixture goes away.
    ~FlipbookTest() override { Manager::TextureSetter = nullptr; }

    UIRawImage* Widget(const std::string& name) {
        return Engine::CreateUIObject(name)->AddComponent<UIRawImage>();
    }
    static std::vector<std::string> Names(int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(std::to_string(i));
        return names;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) runtime.Step();
    }

    // 0.125 is exact in binary, so sums of frame times meet an interval such as 0.25 exactly, with
    // no rounding that could move a switch by a frame.
    Engine::Runtime runtime{{.fixedFrameInterval = 0.125}};
    std::map<std::string, std::vector<std::string>> shown;
};

TEST_F(FlipbookTest, PlaysEveryTextureForEachCycleThenEndsOnTheLast) {
    int done = 0;
    Manager::Add("Seq", Names(3), 0.125f, Widget("W"), 2, [&] { ++done; });
    Steps(10);
    EXPECT_EQ(shown["W"], (std::vector<std::string>{"0", "1", "2", "0", "1", "2"}));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Manager::Instance()->Members().empty());
}

TEST_F(FlipbookTest, SwitchesAtMostOncePerFrameAndCarriesTheSurplus) {
    // Slow shows 0 in frame 1; its time reaches 0.25 in the job of frame 2, so 1 appears in frame
    // 3 and 2 in frame 5. Fast is due twice a frame but still moves one texture at a time, without
    // skipping.
    Manager::Add("Slow", Names(4), 0.25f, Widget("Slow"), -1);
    Manager::Add("Fast", Names(4), 0.0625f, Widget("Fast"), -1);
    Steps(5);  // the job of frame n shows in frame n + 1
    EXPECT_EQ(shown["Slow"], (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(shown["Fast"], (std::vector<std::string>{"0", "1", "2", "3", "0"}));
}

TEST_F(FlipbookTest, SequencesLongerThan256End) {
    int done = 0;
    Manager::Add("Long", Names(300), 0.0f, Widget("W"), 1, [&] { ++done; });
    // With an interval of 0 a switch is due in every frame, so step 299 shows texture 298. Texture
    // 299 and the callback follow within two more steps. An index kept in one byte could not get
    // this far.
    Steps(299);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(shown["W"].back(), "298");
    Steps(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(shown["W"].size(), 300u);
}

TEST_F(FlipbookTest, RefusesEmptySequencesAndMissingWidgets) {
    EXPECT_THROW(Manager::Add("Empty", {}, 0.1f, Widget("W"), 1), std::invalid_argument);
    EXPECT_THROW(Manager::Add("None", Names(2), 0.1f, nullptr, 1), std::invalid_argument);
    Steps(2);
    EXPECT_TRUE(Manager::Instance()->Members().empty());
}

TEST_F(FlipbookTest, NamesJoinOnceAndRemoveTakesTheFirst) {
    std::vector<std::string> calls;
    UIRawImage* w = Widget("W");
    Manager::Add("A", Names(2), 1.0f, w, -1, [&] { calls.push_back("a1"); });
    Manager::Add("A", Names(2), 1.0f, w, -1, [&] { calls.push_back("a2"); });  // queued records both join
    Steps(1);
    Manager::Add("A", Names(2), 1.0f, w, -1, [&] { calls.push_back("a3"); });  // already playing
    Steps(1);
    ASSERT_EQ(Manager::Instance()->Members().size(), 2u);
    // a1 and a2 share the name; the removal takes a1, which stands first, and runs its callback.
    // With -1 as the cycle count, neither sequence could have ended by itself.
    Manager::Remove("A");
    Steps(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    EXPECT_EQ(Manager::Instance()->Members().size(), 1u);
}

TEST_F(FlipbookTest, ComponentsEnabledAndDisabledInOneFrameNeverPlay) {
    Engine::GameObject* go = Engine::CreateUIObject("Anim");
    // Inactive while it is put together, so the component is not enabled before its names and
    // interval are set.
    go->SetActive(false);
    go->AddComponent<UIRawImage>();
    auto* auto_ = go->AddComponent<UIRawImageAutoSetTexture>();
    auto_->textureNames = Names(2);
    auto_->interval = 0.125f;
    go->SetActive(true);
    // Both switches fall between two steps, so joining and leaving are settled together and
    // nothing plays.
    go->SetActive(false);
    Steps(2);
    EXPECT_TRUE(Manager::Instance()->Members().empty());
    go->SetActive(true);
    Steps(1);
    go->SetActive(false);
    go->SetActive(true);  // off and on again within a frame: still playing
    Steps(2);
    EXPECT_EQ(Manager::Instance()->Members().size(), 1u);
}

TEST_F(FlipbookTest, ComponentsOnObjectsOfOneNameDoNotCollide) {
    Engine::GameObject* objects[2];
    for (auto*& go : objects) {
        go = Engine::CreateUIObject("Icon");
        go->SetActive(false);
        go->AddComponent<UIRawImage>();
        go->AddComponent<UIRawImageAutoSetTexture>()->textureNames = Names(2);
        go->SetActive(true);
    }
    Steps(1);
    EXPECT_EQ(Manager::Instance()->Members().size(), 2u);
    // Both objects are called Icon, so their sequences must be told apart by something other than
    // the object's name; the check below identifies the survivor by its image.
    objects[0]->SetActive(false);
    Steps(1);
    ASSERT_EQ(Manager::Instance()->Members().size(), 1u);
    EXPECT_EQ(Manager::Instance()->Members()[0].rawImage.Get(), objects[1]->GetComponent<UIRawImage>());
}

TEST_F(FlipbookTest, ACallbackErrorIsLoggedAndPlayingGoesOn) {
    Engine::LogCapture log;
    Manager::Add("Bad", Names(1), 0.125f, Widget("Bad"), 1,
                 [] { throw std::runtime_error("callback failed"); });
    Manager::Add("Good", Names(2), 0.125f, Widget("Good"), -1);
    Steps(3);
    EXPECT_TRUE(log.Contains("callback failed"));
    EXPECT_EQ(Manager::Instance()->Members().size(), 1u);
}

}  // namespace
}  // namespace Kestrune::UI::Tests

namespace Kestrune::UI::Tests {
namespace {

// The parallel job gives the serial loop's records, item for item, over many runs; sizes that end
// inside a chunk, inside a batch, and below one chunk included.
TEST(FlipbookJob, ParallelRunsEqualTheSerialLoop) {
    for (size_t items : {10000u, 1237u, 29u, 5u, 0u}) {
        std::vector<JobData_Static> statics(items);
        FlipbookResultArray parallel(items), serial(items);
        for (size_t i = 0; i < items; ++i) {
            // The remainders repeat together after 37 * 13 * 5 * 3 * 4 = 28860 items, more than
            // the longest list, so no two items start alike and mixed-up slots can be noticed.
            statics[i] = {0.01f + 0.003f * float(i % 37), int32_t(i % 13)};
            parallel[i] = serial[i] = {0.002f * float(i % 5), int32_t(i % 3), int32_t(i % 4) - 1, false};
        }
        FlipbookJobHandle handle;
        for (int run = 0; run < 40; ++run) {
            const float dt = 0.004f + 0.001f * float(run % 9);
            // The scheduled job fills parallel while the loop below fills serial; both read
            // statics, which stays unchanged. Complete must come before the next Schedule and
            // before the comparison, as the results of one run feed the next.
            handle.Schedule(ChangeJob{statics, parallel, dt});
            ChangeJob{statics, serial, dt}.RunSerial();
            handle.Complete();
            EXPECT_FALSE(handle.Running());
        }
        for (size_t i = 0; i < items; ++i) {
            ASSERT_EQ(parallel[i].nowTime, serial[i].nowTime) << items << " items, item " << i;
            ASSERT_EQ(parallel[i].index, serial[i].index) << items << " items, item " << i;
            ASSERT_EQ(parallel[i].playTimes, serial[i].playTimes) << items << " items, item " << i;
            ASSERT_EQ(parallel[i].changeFlag, serial[i].changeFlag) << items << " items, item " << i;
        }
    }
}

TEST(FlipbookJob, ChunksAreWholeBatchesAndCacheLines) {
    for (size_t items : {10000u, 100u, 1u}) {
        const size_t grain = FlipbookGrainSize(items, 6);
        // Chunks of whole cache lines, on an array that starts at a multiple of 64, keep two
        // chunks from writing to one line.
        EXPECT_EQ(grain % kFlipbookBatchSize, 0u);
        EXPECT_EQ(grain * sizeof(JobData_Mutable) % 64, 0u);
    }
    // Integer division: at most 12 means a grain of at least 770, as 10000 / 770 gives 12 and
    // 10000 / 769 gives 13.
    EXPECT_LE(10000 / FlipbookGrainSize(10000, 6), 12u) << "about two chunks per worker";
    FlipbookResultArray results(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(results.data()) % 64, 0u);
}

}  // namespace
}  // namespace Kestrune::UI::Tests
