/*
 * Wraps the engine's local notifications behind static calls that share an initialised flag, a
 * pending permission request and the last known status. Initialize comes first, since
 * RequestPermission does nothing before it. Relative delays become absolute times, so both
 * scheduling calls end in ScheduleAbsolutely.
 */
#include "kestrune/core/device/notification_helper.h"

#include <cmath>
#include <stdexcept>

namespace Kestrune::MobileNotification {

void NotificationHelper::Initialize(const std::string& id, const std::string& name, const std::string& description) {
    if (_inited) return;
    Engine::LocalNotifications::Initialize();
    Engine::LocalNotifications::RegisterChannel({id, name, description});
    // Set last, so an exception from either call above leaves the flag false and a later call
    // tries again.
    _inited = true;
}

MobileNotification::PermissionStatus NotificationHelper::PermissionStatus() {
    if (_request) {
        // The cast keeps the number as it is, so the engine's status values must match this enum's
        // 0, 1 and 2.
        _status = static_cast<MobileNotification::PermissionStatus>(_request->status());
        // Once answered, the request is released and later calls return the stored status.
        if (_status != MobileNotification::PermissionStatus::RequestPending) _request.reset();
    }
    return _status;
}

void NotificationHelper::RequestPermission() {
    if (_inited) _request = Engine::LocalNotifications::RequestPermission();
}

int NotificationHelper::ScheduleRelatively(const std::string& title, const std::string& text, double secondsLater,
                                           const std::string& category) {
    constexpr double kMaxSeconds = 1e10;  // about 300 years
    // Written as a negated test because NaN fails every comparison and so is rejected too. The
    // limit applies to the absolute value, so negative delays within it pass.
    if (!(std::fabs(secondsLater) <= kMaxSeconds))
        throw std::invalid_argument("NotificationHelper.ScheduleRelatively: the delay must be a number of seconds within 1e10");
    const auto delay = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(secondsLater));
    // Takes the service's own clock as the base, not system_clock::now() directly.
    return ScheduleAbsolutely(title, text, Engine::LocalNotifications::now() + delay, category);
}

int NotificationHelper::ScheduleAbsolutely(const std::string& title, const std::string& text, DateTime dateTime,
                                           const std::string& category) {
    Engine::LocalNotification notification;
    notification.title = title;
    notification.text = text;
    notification.category = category;
    notification.fireTime = dateTime;
    return Engine::LocalNotifications::Schedule(std::move(notification));
}

void NotificationHelper::CancelScheduledNotification(int id) { Engine::LocalNotifications::CancelScheduled(id); }
void NotificationHelper::CancelAllScheduledNotifications() { Engine::LocalNotifications::CancelAllScheduled(); }
void NotificationHelper::CancelDeliveredNotification(int id) { Engine::LocalNotifications::CancelDelivered(id); }
void NotificationHelper::CancelAllDeliveredNotifications() { Engine::LocalNotifications::CancelAllDelivered(); }

void NotificationHelper::Reset() {
    _inited = false;
    _request.reset();
    // Back to the initial value, so an earlier answer does not carry over.
    _status = MobileNotification::PermissionStatus::RequestPending;
}

}  // namespace Kestrune::MobileNotification
