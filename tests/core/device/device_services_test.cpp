#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log_capture.h"
#include "engine/device/brightness_bridge.h"
#include "engine/device/device_error.h"
#include "engine/device/local_notifications.h"
#include "engine/device/storage_space.h"
#include "engine/types/type_registry.h"
#include "kestrune/core/device/brightness_control.h"
#include "kestrune/core/device/disk_utils.h"
#include "kestrune/core/device/event_register.h"
#include "kestrune/core/device/notification_helper.h"
#include "kestrune/core/device/register_types.h"

namespace Kestrune {
namespace {

using Engine::BrightnessBridge;

class BrightnessControlTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterCoreDeviceTypes(Engine::TypeRegistry::Instance()); }
    void TearDown() override { BrightnessBridge::Reset(); }
    // Being a member, the runtime exists before SetUp and lasts until after TearDown, so the
    // control instance can be used throughout a test.
    Engine::Runtime runtime;
};

TEST_F(BrightnessControlTest, InitializeRecordsTheSystemBrightness) {
    // The system scale runs from 0 to 255 and the record is a fraction of it: 128 / 255 is about
    // 0.50196.
    struct Case { int system; float fraction; } cases[] = {{128, 0.50196f}, {0, 0.0f}, {255, 1.0f}};
    for (auto c : cases) {
        BrightnessBridge::SetSystemBrightness(c.system);
        BrightnessControl::Initialize();
        EXPECT_NEAR(BrightnessControl::Instance()->deviceOriginalBrightness, c.fraction, 1e-5) << c.system;
    }
}

TEST_F(BrightnessControlTest, SetsTheWindowBrightnessOnly) {
    // Values above 1 are clamped to 1, and a negative value hands the window back to the system
    // setting.
    struct Case { float in, window; } cases[] = {{0.3f, 0.3f}, {1.5f, 1.0f}, {-0.2f, BrightnessBridge::kFollowSystem}};
    BrightnessControl* control = BrightnessControl::Instance();
    for (auto c : cases) {
        control->DoSetBrighness(c.in);
        EXPECT_EQ(BrightnessBridge::windowBrightness(), c.window) << c.in;
    }
    // The system value stays at 255 after three window changes, so the control touches the window
    // alone.
    EXPECT_EQ(BrightnessBridge::systemBrightness(), 255);
    EXPECT_THROW(control->DoSetBrighness(std::nanf("")), std::invalid_argument);
}

TEST_F(BrightnessControlTest, MissingBridgeRaisesAndKeepsTheRecord) {
    BrightnessControl* control = BrightnessControl::Instance();
    BrightnessBridge::SetAvailable(false);
    EXPECT_THROW(control->Init(), Engine::DeviceBridgeError);
    EXPECT_THROW(control->DoSetBrighness(0.5f), Engine::DeviceBridgeError);
    // Init throws before it stores a reading, so the earlier record of 1.0 survives.
    EXPECT_EQ(control->deviceOriginalBrightness, 1.0f);
}

using MobileNotification::NotificationHelper;
using MobileNotification::PermissionStatus;

class NotificationHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LocalNotifications::Reset();
        NotificationHelper::Reset();
        // Installed after Reset so that resetting can't undo it. The lambda reads the member on
        // each call, so a test moves time by changing now; it also holds this and must not be
        // called after the fixture is gone.
        Engine::LocalNotifications::SetClock([this] { return now; });
    }
    void TearDown() override {
        Engine::LocalNotifications::Reset();
        NotificationHelper::Reset();
    }
    // A fixed instant keeps fire times exact and independent of the host clock.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(std::chrono::hours(500000));
};

TEST_F(NotificationHelperTest, SecondInitializeChangesNothing) {
    NotificationHelper::Initialize("game", "Game", "Game news");
    NotificationHelper::Initialize("other", "Other", "Other texts");
    auto channels = Engine::LocalNotifications::channels();
    // An assertion, because the next lines index the first channel.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].id, "game");
    EXPECT_EQ(channels[0].name, "Game");
    EXPECT_EQ(channels[0].description, "Game news");
}

TEST_F(NotificationHelperTest, RequestBeforeInitializeDoesNothing) {
    NotificationHelper::RequestPermission();
    // Without initialization no request is made, and the status still reads as pending.
    EXPECT_EQ(NotificationHelper::PermissionStatus(), PermissionStatus::RequestPending);
}

TEST_F(NotificationHelperTest, PendingRequestIsReadUntilAnswered) {
    NotificationHelper::Initialize("game", "Game", "news");
    // A pending answer leaves the request open, so the test can see the status before and after
    // the user decides.
    Engine::LocalNotifications::SetPermissionAnswer(Engine::NotificationPermission::RequestPending);
    NotificationHelper::RequestPermission();
    EXPECT_EQ(NotificationHelper::PermissionStatus(), PermissionStatus::RequestPending);
    Engine::LocalNotifications::SetPermissionAnswer(Engine::NotificationPermission::Denied);
    // Changing the answer alone doesn't touch the open request; this call delivers it.
    Engine::LocalNotifications::AnswerPendingRequests();
    EXPECT_EQ(NotificationHelper::PermissionStatus(), PermissionStatus::Denied);
    // The first read used the answered request up, so this one has to get the same result without
    // it.
    EXPECT_EQ(NotificationHelper::PermissionStatus(), PermissionStatus::Denied);  // request forgotten
}

TEST_F(NotificationHelperTest, ScheduleRelativelyAndAbsolutely) {
    NotificationHelper::Initialize("game", "Game", "news");
    const int later = NotificationHelper::ScheduleRelatively("Energy", "Full", 90.5, "");
    const int at = NotificationHelper::ScheduleAbsolutely("Event", "Starts", now + std::chrono::hours(1), "events");
    auto scheduled = Engine::LocalNotifications::scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].id, later);
    // The delay is in seconds and its fraction is kept: 90.5 s becomes 90500 ms.
    EXPECT_EQ(scheduled[0].fireTime, now + std::chrono::milliseconds(90500));
    EXPECT_EQ(scheduled[0].category, "");
    EXPECT_EQ(scheduled[1].id, at);
    EXPECT_EQ(scheduled[1].category, "events");
    // The id returned by scheduling selects the entry to cancel, so the other one stays.
    NotificationHelper::CancelScheduledNotification(later);
    EXPECT_EQ(Engine::LocalNotifications::scheduled().size(), 1u);
    NotificationHelper::CancelAllScheduledNotifications();
    EXPECT_TRUE(Engine::LocalNotifications::scheduled().empty());
}

TEST_F(NotificationHelperTest, BadDelaysAndUninitialisedServiceAreErrors) {
    // The delay is valid, so the missing initialization is the cause. The check also accepts types
    // derived from logic_error.
    EXPECT_THROW(NotificationHelper::ScheduleRelatively("a", "b", 1, ""), std::logic_error);
    NotificationHelper::Initialize("game", "Game", "news");
    // The last value is finite but far too large for a clock duration, so testing for NaN and
    // infinity alone wouldn't catch it.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300})
        EXPECT_THROW(NotificationHelper::ScheduleRelatively("a", "b", bad, ""), std::invalid_argument) << bad;
}

TEST_F(NotificationHelperTest, CancelDelivered) {
    NotificationHelper::Initialize("game", "Game", "news");
    const int a = NotificationHelper::ScheduleRelatively("a", "", 1, "");
    NotificationHelper::ScheduleRelatively("b", "", 1, "");
    // Moves past both one-second delays without sleeping.
    now += std::chrono::seconds(2);
    ASSERT_EQ(Engine::LocalNotifications::DeliverDue(), 2);
    NotificationHelper::CancelDeliveredNotification(a);
    // The id from scheduling still names the notification after delivery, so b remains.
    EXPECT_EQ(Engine::LocalNotifications::delivered().size(), 1u);
    NotificationHelper::CancelAllDeliveredNotifications();
    EXPECT_TRUE(Engine::LocalNotifications::delivered().empty());
}

TEST(DiskUtilsTest, ReportsBothStorages) {
    // The temporary directory stands for both storages, since it exists on ordinary hosts.
    const auto dir = std::filesystem::temp_directory_path();
    Engine::StorageSpace::SetStoragePath(true, dir);
    Engine::StorageSpace::SetStoragePath(false, dir);
    EXPECT_EQ(DiskUtils::CheckAvailableSpace(true), Engine::StorageSpace::AvailableMegabytes(dir));
    EXPECT_GE(DiskUtils::CheckAvailableSpace(false), 0);
    // The paths are process-wide, so both are emptied again for later tests.
    Engine::StorageSpace::SetStoragePath(true, {});
    Engine::StorageSpace::SetStoragePath(false, {});
}

TEST(EventRegisterTest, InvokesByNameAndIndex) {
    EventRegister reg;
    int opened = 0, closed = 0;
    reg.Register.resize(3);
    reg.Register[0].Name = "Open";
    reg.Register[0].Event.Add([&] { ++opened; });
    reg.Register[1].Name = "Close";
    reg.Register[1].Event.Add([&] { ++closed; });
    reg.Register[2].Name = "Open";  // a later item of the same name is never reached by name
    reg.Register[2].Event.Add([&] { opened += 100; });

    // A lookup by name stops at the first match; had the third item run as well, opened would be
    // 101.
    reg.Invoke("Open");
    reg.Invoke(std::string_view("Missing"));
    reg.Invoke(1);
    // These are the nearest indices outside 0 to 2, and they are ignored without an exception,
    // like the unknown name above.
    for (int bad : {-1, 3}) reg.Invoke(bad);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

// Resolves the local ids of a document to objects made by the test.
struct Objects final : Engine::ReadContext, Engine::WriteContext {
    std::map<int64_t, Engine::Object*> byId;
    // The count comes first because operator[] would insert a null entry for an unknown id.
    Engine::Object* ResolveLocal(int64_t id) override { return byId.count(id) ? byId[id] : nullptr; }
    // Searches by address in id order, so an object stored under two ids is written with the lower
    // one.
    std::optional<int64_t> LocalIdOf(const Engine::Object* object) override {
        for (const auto& [id, o] : byId)
            if (o == object) return id;
        return std::nullopt;
    }
};

TEST(EventRegisterTest, EventsAreSetFromContent) {
    RegisterCoreDeviceTypes(Engine::TypeRegistry::Instance());
    Engine::Runtime runtime;
    const Engine::TypeInfo* type = Engine::TypeRegistry::Instance().Find("Kestrune.EventRegister");
    ASSERT_NE(type, nullptr);
    Objects objects;
    objects.byId[7] = Engine::GameObject::Create("Door");
    EventRegister reg;
    // The three calls cover a boolean, a string and no argument.
    type->ReadFields(nlohmann::json::parse(R"({"Register": [{"Name": "Open", "Event": [
        {"target": {"ref": 7}, "method": "SetActive", "argument": false},
        {"target": {"ref": 7}, "method": "CompareTag", "argument": "Untagged"},
        {"target": {"ref": 7}, "method": "Refresh"}]}]})"),
                     &reg, objects);
    ASSERT_EQ(reg.Register.size(), 1u);
    const std::vector<PersistentCall>& calls = reg.Register[0].Event.calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].target.Get(), objects.byId[7]);
    EXPECT_EQ(calls[0].method, "SetActive");
    // std::get throws if the variant holds another type, so this checks the kind of argument as
    // well as its value.
    EXPECT_EQ(std::get<bool>(calls[0].argument), false);
    EXPECT_EQ(std::get<std::string>(calls[1].argument), "Untagged");
    // A call without an argument holds monostate, which is left out again when writing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(calls[2].argument));
    // Writing turns the object pointers back into id 7 through LocalIdOf, so the output equals the
    // input.
    EXPECT_EQ(type->WriteFields(&reg, objects)["Register"][0]["Event"],
              nlohmann::json::parse(R"([{"target": {"ref": 7}, "method": "SetActive", "argument": false},
                  {"target": {"ref": 7}, "method": "CompareTag", "argument": "Untagged"},
                  {"target": {"ref": 7}, "method": "Refresh"}])"));

    // Each event is wrong in one way, and the expected text is a fragment of the message. Where it
    // starts with a path, that path leads to the faulty place in the document.
    struct Bad {
        const char* event;
        const char* error;
    } bad[] = {
        {R"([{"target": {"ref": 7}}])", "/Register/0/Event/0/method: a persistent call needs a method name"},
        {R"([{"method": "SetActive"}])", "/Register/0/Event/0/target: a persistent call needs a target object"},
        {R"([{"target": {"ref": 9}, "method": "SetActive"}])", "/Register/0/Event/0/target/ref: no object with local id 9"},
        {R"([{"target": {"ref": 7}, "method": "SetActive", "args": 1}])", "unknown member \"args\""},
        {R"({"target": {"ref": 7}})", "expected an array"},
    };
    for (const Bad& b : bad) {
        // A new target for each case, so a partly finished read can't affect the next one.
        EventRegister other;
        const std::string doc = std::string(R"({"Register": [{"Name": "X", "Event": )") + b.event + "}]}";
        try {
            type->ReadFields(nlohmann::json::parse(doc), &other, objects);
            // Reached only if the bad document was accepted.
            ADD_FAILURE() << "read " << b.event;
        } catch (const Engine::FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(b.error), std::string::npos) << e.what();
        }
    }
}

TEST(EventRegisterTest, WithoutAScriptHostPersistentCallsAreSkippedWithAWarning) {
    Engine::Runtime runtime;
    // Has to exist before Invoke so that it sees the warning.
    Engine::LogCapture log;
    EventRegister reg;
    reg.Register.resize(1);
    reg.Register[0].Name = "Open";
    reg.Register[0].Event.calls.push_back({Engine::Ref<Engine::Object>(Engine::GameObject::Create("Door")), "SetActive", false});
    int code = 0;
    reg.Register[0].Event.Add([&] { ++code; });
    reg.Invoke("Open");
    // The stored call is skipped, but the listener added in code still runs.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "no script host runs: the call of 'SetActive' on Door is skipped"));
}

}  // namespace
}  // namespace Kestrune
