/*
 * Checks the static device interfaces for screen brightness, free storage, process memory and
 * local notifications. Their state outlives a single test, so the brightness and notification
 * fixtures reset it between tests. Storage figures are compared within a tolerance, against a
 * direct statvfs reading or a second query, because free space can change between two readings.
 * The notification tests swap the clock for a field of the fixture, so time moves only when a test
 * adds to it.
 */
#include <sys/statvfs.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/device/brightness_bridge.h"
#include "engine/device/device_error.h"
#include "engine/device/local_notifications.h"
#include "engine/device/process_memory.h"
#include "engine/device/storage_space.h"

namespace Engine {
namespace {

class BrightnessBridgeTest : public ::testing::Test {
protected:
    void TearDown() override { BrightnessBridge::Reset(); }
};

TEST_F(BrightnessBridgeTest, SystemAndWindowValues) {
    EXPECT_EQ(BrightnessBridge::systemBrightness(), 255);
    EXPECT_EQ(BrightnessBridge::windowBrightness(), BrightnessBridge::kFollowSystem);
    BrightnessBridge::SetSystemBrightness(128);
    BrightnessBridge::SetWindowBrightness(0.25f);
    EXPECT_EQ(BrightnessBridge::systemBrightness(), 128);
    EXPECT_EQ(BrightnessBridge::windowBrightness(), 0.25f);
}

TEST_F(BrightnessBridgeTest, RejectsValuesOutsideTheirRange) {
    for (int bad : {-1, 256}) EXPECT_THROW(BrightnessBridge::SetSystemBrightness(bad), std::invalid_argument);
    // NaN compares false with both limits, so a check written as "below 0 or above 1" would let it
    // through; it needs a case of its own.
    for (float bad : {-0.5f, 1.5f, std::nanf("")})
        EXPECT_THROW(BrightnessBridge::SetWindowBrightness(bad), std::invalid_argument);
}

TEST_F(BrightnessBridgeTest, MissingBridgeRaisesIntoTheCaller) {
    BrightnessBridge::SetAvailable(false);
    EXPECT_THROW(BrightnessBridge::systemBrightness(), DeviceBridgeError);
    // 0.5 is within the range, so the throw can only come from the unavailable bridge.
    EXPECT_THROW(BrightnessBridge::SetWindowBrightness(0.5f), DeviceBridgeError);
}

TEST(StorageSpaceTest, ReportsTheVolumesFreeMegabytes) {
    const auto dir = std::filesystem::temp_directory_path();
    struct statvfs info {};
    ASSERT_EQ(::statvfs(dir.c_str(), &info), 0);
    // f_bavail counts units of f_frsize bytes, and the division rounds down: 2560 units of 4096
    // bytes are 10 MB.
    const long long expected = static_cast<long long>(info.f_bavail) * info.f_frsize / (1024 * 1024);
    const int32_t reported = StorageSpace::AvailableMegabytes(dir);
    EXPECT_GE(reported, 0);
    // The result is an int32_t, so on a very large volume the expectation is capped at INT32_MAX.
    // The margin of 64 MB absorbs what other processes write between the two readings.
    EXPECT_NEAR(static_cast<double>(reported), static_cast<double>(std::min<long long>(expected, INT32_MAX)), 64.0);
}

TEST(StorageSpaceTest, MissingFolderUsesItsNearestExistingAncestor) {
    const auto dir = std::filesystem::temp_directory_path();
    // Two levels are missing, so the lookup has to climb more than one step before it reaches the
    // existing folder.
    EXPECT_NEAR(StorageSpace::AvailableMegabytes(dir / "not" / "there"), StorageSpace::AvailableMegabytes(dir), 64.0);
}

TEST(StorageSpaceTest, ConfiguredStorageFolders) {
    const auto dir = std::filesystem::temp_directory_path();
    StorageSpace::SetStoragePath(true, dir);
    EXPECT_EQ(StorageSpace::StoragePath(true), dir);
    EXPECT_GE(StorageSpace::AvailableMegabytes(true), 0);
    // The configured folder is static state, so it is replaced here to keep it from leaking into
    // later tests.
    StorageSpace::SetStoragePath(true, {});
}

TEST(ProcessMemoryTest, ReservedCoversUsed) {
    EXPECT_GT(ProcessMemory::UsedBytes(), 0);
    EXPECT_GE(ProcessMemory::ReservedBytes(), ProcessMemory::UsedBytes());
}

class LocalNotificationsTest : public ::testing::Test {
protected:
    using Clock = std::chrono::system_clock;
    void SetUp() override {
        LocalNotifications::Reset();
        // The lambda reads now on each call through this fixture, so it must not be called once
        // the fixture is gone.
        LocalNotifications::SetClock([this] { return now; });
    }
    void TearDown() override { LocalNotifications::Reset(); }
    LocalNotification At(int secondsFromNow, std::string title = "t") {
        LocalNotification n;
        n.title = std::move(title);
        // The offset counts from the current value of now, not from the start of the test: At(5)
        // after now has advanced 110 seconds fires at second 115.
        n.fireTime = now + std::chrono::seconds(secondsFromNow);
        return n;
    }
    Clock::time_point now = Clock::time_point(std::chrono::hours(1000));
};

TEST_F(LocalNotificationsTest, OperationsBeforeInitializeAreErrors) {
    EXPECT_THROW(LocalNotifications::RequestPermission(), std::logic_error);
    EXPECT_THROW(LocalNotifications::Schedule(At(1)), std::logic_error);
    EXPECT_THROW(LocalNotifications::RegisterChannel({"id", "n", "d"}), std::logic_error);
}

TEST_F(LocalNotificationsTest, ChannelsAreKeptByIdAndNeedOne) {
    LocalNotifications::Initialize();
    LocalNotifications::RegisterChannel({"a", "A", "first"});
    // Registering a known id replaces the entry, so the list keeps one channel with the newer
    // name.
    LocalNotifications::RegisterChannel({"a", "A2", "second"});
    ASSERT_EQ(LocalNotifications::channels().size(), 1u);
    EXPECT_EQ(LocalNotifications::channels()[0].name, "A2");
    EXPECT_THROW(LocalNotifications::RegisterChannel({"", "x", "y"}), std::invalid_argument);
}

TEST_F(LocalNotificationsTest, PermissionAnswers) {
    LocalNotifications::Initialize();
    EXPECT_EQ(LocalNotifications::RequestPermission()->status(), NotificationPermission::Granted);
    LocalNotifications::SetPermissionAnswer(NotificationPermission::RequestPending);
    auto pending = LocalNotifications::RequestPermission();
    EXPECT_EQ(pending->status(), NotificationPermission::RequestPending);
    // Changing the answer does not touch open requests; AnswerPendingRequests applies it, and the
    // handle obtained earlier then shows the new status.
    LocalNotifications::SetPermissionAnswer(NotificationPermission::Denied);
    LocalNotifications::AnswerPendingRequests();
    EXPECT_EQ(pending->status(), NotificationPermission::Denied);
}

TEST_F(LocalNotificationsTest, ScheduleDeliverAndCancel) {
    LocalNotifications::Initialize();
    // Ids count up from 1 in the order of the Schedule calls, while scheduled() is sorted by fire
    // time, so "early" has id 2 but comes first.
    const int late = LocalNotifications::Schedule(At(20, "late"));
    const int early = LocalNotifications::Schedule(At(10, "early"));
    const int third = LocalNotifications::Schedule(At(30, "third"));
    EXPECT_EQ(late, 1);
    EXPECT_EQ(early, 2);
    ASSERT_EQ(LocalNotifications::scheduled().size(), 3u);
    EXPECT_EQ(LocalNotifications::scheduled()[0].title, "early");

    now += std::chrono::seconds(10);  // due exactly now
    EXPECT_EQ(LocalNotifications::DeliverDue(), 1);
    EXPECT_EQ(LocalNotifications::delivered().at(0).id, early);

    // By second 110 both "late" (20) and "third" (30) would be due; cancelling "late" first leaves
    // one delivery. DeliverDue returns only the new deliveries, while delivered() keeps the
    // earlier ones too.
    LocalNotifications::CancelScheduled(late);
    now += std::chrono::seconds(100);
    EXPECT_EQ(LocalNotifications::DeliverDue(), 1);
    EXPECT_EQ(LocalNotifications::delivered().at(1).id, third);

    LocalNotifications::CancelDelivered(early);
    EXPECT_EQ(LocalNotifications::delivered().size(), 1u);
    LocalNotifications::CancelAllDelivered();
    // This one is due five seconds ahead, so it is still waiting when the scheduled list is
    // cleared. Delivered and scheduled entries are cancelled separately.
    LocalNotifications::Schedule(At(5));
    LocalNotifications::CancelAllScheduled();
    EXPECT_TRUE(LocalNotifications::delivered().empty());
    EXPECT_TRUE(LocalNotifications::scheduled().empty());
}

}  // namespace
}  // namespace Engine
