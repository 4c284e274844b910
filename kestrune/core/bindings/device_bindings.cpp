/*
 * Binds the notification, brightness and event register classes to Lua. The native types are
 * registered first, then one helper per class adds its script members, which mainly forward to
 * C++. The exception is ScheduleAbsolutely: its date table goes through LocalDateTime, which turns
 * it into a system_clock time point.
 */
#include <chrono>
#include <string>

#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/bindings/core_bindings.h"
#include "kestrune/core/bindings/date_table.h"
#include "kestrune/core/datetime/date_ticks.h"
#include "kestrune/core/datetime/lua_date_time.h"
#include "kestrune/core/device/brightness_control.h"
#include "kestrune/core/device/event_register.h"
#include "kestrune/core/device/notification_helper.h"
#include "kestrune/core/device/permission_status.h"
#include "kestrune/core/device/register_types.h"

namespace Kestrune::Bindings {
namespace {
using Engine::Script::Bind;
using Engine::Script::LuaTable;
using MobileNotification::NotificationHelper;

// A local date table as a point in time: now plus its distance from the local time now.
NotificationHelper::DateTime LocalDateTime(const LuaTable& table) {
    // Both dates are local wall-clock values, so taking their difference avoids any explicit time
    // zone conversion.
    DateTimeUtil::LuaDate now;
    DateTimeUtil::LuaDateTime::GetNow(now);
    // Positive for a date ahead and negative for one in the past; nothing is clamped. The table
    // must have Millisecond too, since ReadDateTable is called with its default.
    const int64_t ticks =
        DateTimeUtil::LuaDateTime::RawGet(ReadDateTable(table)) - DateTimeUtil::LuaDateTime::RawGet(now);
    // Ten ticks make a microsecond, so a tick is 100 ns. A date one minute ahead gives 600,000,000
    // ticks, then 60,000,000 microseconds, and the result is now plus 60 seconds. The
    // duration_cast is there because the unit of system_clock differs between standard libraries.
    return std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                  std::chrono::microseconds(ticks / 10));
}

void BindNotifications(Engine::TypeRegistry& registry) {
    // Bound ahead of the class because its PermissionStatus property returns this enum.
    Engine::Script::BindEnum<MobileNotification::PermissionStatus>(registry);
    Bind<NotificationHelper>(registry, Engine::ScriptHolding::StaticOnly)
        .Static("Initialize",
                [](const std::string& id, const std::string& name, const std::string& description) {
                    NotificationHelper::Initialize(id, name, description);
                })
        .StaticProperty("PermissionStatus", [] { return NotificationHelper::PermissionStatus(); })
        .Static("RequestPermission", [] { NotificationHelper::RequestPermission(); })
        .Static("ScheduleRelatively",
                [](const std::string& title, const std::string& text, double secondsLater,
                   const std::string& category) {
                    return NotificationHelper::ScheduleRelatively(title, text, secondsLater, category);
                })
        .Static("ScheduleAbsolutely",
                [](const std::string& title, const std::string& text, const LuaTable& dateTime,
                   const std::string& category) {
                    // A nil table or a bad field throws in LocalDateTime, so in that case nothing
                    // is scheduled.
                    return NotificationHelper::ScheduleAbsolutely(title, text, LocalDateTime(dateTime),
                                                                  category);
                })
        .Static("CancelScheduledNotification",
                [](int id) { NotificationHelper::CancelScheduledNotification(id); })
        .Static("CancelAllScheduledNotifications",
                [] { NotificationHelper::CancelAllScheduledNotifications(); })
        .Static("CancelDeliveredNotification",
                [](int id) { NotificationHelper::CancelDeliveredNotification(id); })
        .Static("CancelAllDeliveredNotifications",
                [] { NotificationHelper::CancelAllDeliveredNotifications(); });
}

// Uses the default holding of Bind instead of StaticOnly, because Init and the two brightness
// calls are members that need an object. BindInstance follows once the members are in place.
void BindBrightness(Engine::TypeRegistry& registry) {
    Bind<BrightnessControl>(registry)
        .Method("Init", &BrightnessControl::Init)
        .Static("Initialize", [] { BrightnessControl::Initialize(); })
        .Method("DoGetBrightness", &BrightnessControl::DoGetBrightness)
        .Method("DoSetBrighness", &BrightnessControl::DoSetBrighness);
    BindInstance<BrightnessControl>(registry);
}

// The lambdas pick between the int and string forms of Invoke. With the string form first,
// Invoke(3) could be taken as a call by the name "3".
void BindEventRegister(Engine::TypeRegistry& registry) {
    // The index form first: a number is also a string to Lua.
    Bind<EventRegister>(registry)
        .Method("Invoke", [](EventRegister& r, int index) { r.Invoke(index); })
        .Method("Invoke", [](EventRegister& r, const std::string& name) { r.Invoke(name); });
}

}  // namespace

void RegisterDeviceScriptBindings(Engine::TypeRegistry& registry) {
    RegisterCoreDeviceTypes(registry);
    // NotificationHelper stands for the whole group: the three classes are bound together, so when
    // it already has a holding, all three are skipped. The core types must be registered before
    // this lookup.
    if (registry.Get<NotificationHelper>().script.holding != Engine::ScriptHolding::None) return;
    BindNotifications(registry);
    BindBrightness(registry);
    BindEventRegister(registry);
}

}  // namespace Kestrune::Bindings
