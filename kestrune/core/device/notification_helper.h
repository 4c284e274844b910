#pragma once
// NotificationHelper: schedules and cancels local notifications on one channel, after asking
// the user's permission.
#include <chrono>
#include <memory>
#include <string>

#include "engine/device/local_notifications.h"
#include "kestrune/core/device/permission_status.h"

namespace Kestrune::MobileNotification {

class NotificationHelper {
public:
    using DateTime = std::chrono::system_clock::time_point;

    // Once per process (later calls do nothing): starts the service with the channel `id`,
    // `name` and `description`.
    static void Initialize(const std::string& id, const std::string& name, const std::string& description);

    // The status of the pending request (forgotten once answered), else the last known one.
    static MobileNotification::PermissionStatus PermissionStatus();
    // Asks for permission when initialised; otherwise nothing.
    static void RequestPermission();

    // A one-time notification at now + `secondsLater`, in `category` unless it is empty; returns
    // its id. Throws std::invalid_argument for a delay that is
    // not a number or beyond 1e10 seconds, and std::logic_error before
    // Initialize.
    static int ScheduleRelatively(const std::string& title, const std::string& text, double secondsLater,
                                  const std::string& category);
    // The same at `dateTime`.
    static int ScheduleAbsolutely(const std::string& title, const std::string& text, DateTime dateTime,
                                  const std::string& category);

    static void CancelScheduledNotification(int id);
    static void CancelAllScheduledNotifications();
    static void CancelDeliveredNotification(int id);
    static void CancelAllDeliveredNotifications();

    // Forgets the process-wide state (tests).
    static void Reset();

private:
    static inline bool _inited = false;
    static inline std::shared_ptr<Engine::NotificationPermissionRequest> _request;
    static inline MobileNotification::PermissionStatus _status = MobileNotification::PermissionStatus::RequestPending;
};

}  // namespace Kestrune::MobileNotification
