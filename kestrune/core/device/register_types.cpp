/*
 * Describes the device types to the engine's type registry under their script names, with their
 * base classes, fields and enum values.
 */
#include "kestrune/core/device/register_types.h"

#include "engine/types/type_registry.h"
#include "kestrune/core/base/register_types.h"
#include "kestrune/core/device/brightness_control.h"
#include "kestrune/core/device/disk_utils.h"
#include "kestrune/core/device/event_register.h"
#include "kestrune/core/device/focus_manager.h"
#include "kestrune/core/device/notification_helper.h"
#include "kestrune/core/device/permission_status.h"

namespace Kestrune {

void RegisterCoreDeviceTypes(Engine::TypeRegistry& registry) {
    // The base types go first, ahead of the types that build on that layer, such as the
    // MonoSingleton components.
    RegisterCoreBaseTypes(registry);
    registry.Register<FocusManager, Engine::Behaviour>("Kestrune.FocusManager");
    // Field takes a member pointer, so renaming the C++ member breaks the build here, while the
    // quoted name is what the registry sees and must be kept in step by hand.
    registry.Register<BrightnessControl, Engine::Behaviour>("Kestrune.BrightnessControl")
        .Field("deviceOriginalBrightness", &BrightnessControl::deviceOriginalBrightness);
    registry.Register<DiskUtils>("Kestrune.DiskUtils");
    // Registered ahead of EventRegister, whose Register field is a vector of these items.
    registry.Register<EventRegister::EventItem>("Kestrune.EventRegister.EventItem")
        .Field("Name", &EventRegister::EventItem::Name)
        .Field("Event", &EventRegister::EventItem::Event)
        .Hidden();  // listeners come from content; scripts call EventRegister:Invoke
    registry.Register<EventRegister, Engine::Behaviour>("Kestrune.EventRegister")
        .Field("Register", &EventRegister::Register);
    registry.RegisterEnum<MobileNotification::PermissionStatus>("Kestrune.MobileNotification.PermissionStatus")
        .Value("RequestPending", MobileNotification::PermissionStatus::RequestPending)
        .Value("Granted", MobileNotification::PermissionStatus::Granted)
        .Value("Denied", MobileNotification::PermissionStatus::Denied);
    // No base class or fields are given: the helper has only static members, and its state is
    // private.
    registry.Register<MobileNotification::NotificationHelper>("Kestrune.MobileNotification.NotificationHelper");
}

}  // namespace Kestrune
