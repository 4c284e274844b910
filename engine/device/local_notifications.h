#pragma once
// Stand-in of the device's local-notification service: channels, permission requests, one-time
// notifications scheduled by date, delivery when due, and cancel operations. Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class NotificationPermission { RequestPending = 0, Granted = 1, Denied = 2 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

struct LocalNotification {
    int id = 0;  // given by the service
    std::string title;
    std::string text;
    std::string category;  // empty: none
    std::chrono::system_clock::time_point fireTime;
};

// One permission request; pending until the (stand-in) user answers.
class NotificationPermissionRequest {
public:
    NotificationPermission status() const { return status_; }

private:
    friend class LocalNotifications;
    NotificationPermission status_ = NotificationPermission::RequestPending;
};

class LocalNotifications {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Starts the service with its default arguments. Later calls do nothing.
    static void Initialize();
    static bool initialized();

    // Adds or replaces the channel with that id. Throws std::logic_error before Initialize and
    // std::invalid_argument for an empty id.
    static void RegisterChannel(NotificationChannel channel);
    static std::vector<NotificationChannel> channels();

    // A new request, answered at once with the stand-in answer unless that is RequestPending.
    // Throws std::logic_error before Initialize.
    static std::shared_ptr<NotificationPermissionRequest> RequestPermission();
    // Stand-in control: the user's answer to this and later requests (RequestPending: no answer).
    static void SetPermissionAnswer(NotificationPermission answer);
    // Stand-in control: answers every pending request with the current answer.
    static void AnswerPendingRequests();

    // Schedules a one-time notification; returns its id (1, 2, ...). Throws std::logic_error
    // before Initialize.
    static int Schedule(LocalNotification notification);
    static void CancelScheduled(int id);
    static void CancelAllScheduled();
    static void CancelDelivered(int id);
    static void CancelAllDelivered();

    // Moves every scheduled notification due at `now()` to the delivered ones; returns how many.
    static int DeliverDue();

    static std::vector<LocalNotification> scheduled();  // in fire-time order
    static std::vector<LocalNotification> delivered();  // in delivery order

    // The service's clock (system_clock::now by default).
    static std::chrono::system_clock::time_point now();
    static void SetClock(Clock clock);

    // Back to an uninitialised service without channels or notifications.
    static void Reset();
};

}  // namespace Engine
