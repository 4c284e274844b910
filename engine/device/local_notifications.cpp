/*
 * Models local notifications in memory, with channels, permission requests and notifications held
 * in one process-wide State. Initialize must come before RegisterChannel, RequestPermission and
 * Schedule, which otherwise throw std::logic_error. A notification gets its id and its place in
 * Schedule and moves to the delivered list only when DeliverDue is called, since no timer runs
 * here. DeliverDue depends on the scheduled list staying ordered by fireTime.
 */
#include "engine/device/local_notifications.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {
namespace {

struct State {
    bool initialized = false;
    std::vector<NotificationChannel> channels;
    NotificationPermission answer = NotificationPermission::Granted;
    // Weak pointers let a request die with its callers instead of being kept alive to be answered.
    std::vector<std::weak_ptr<NotificationPermissionRequest>> pending;
    std::vector<LocalNotification> scheduled;
    std::vector<LocalNotification> delivered;
    // Raised before use, so the first id is 1 and cancelled ids are not handed out again before
    // Reset.
    int lastId = 0;
    LocalNotifications::Clock clock;
};

State& state() {
    static State s;
    return s;
}

void RequireInitialized(const char* operation) {
    if (!state().initialized)
        throw std::logic_error(std::string("local notifications: ") + operation + " before Initialize");
}

template <class List>
void EraseId(List& list, int id) {
    std::erase_if(list, [id](const LocalNotification& n) { return n.id == id; });
}

}  // namespace

void LocalNotifications::Initialize() { state().initialized = true; }
bool LocalNotifications::initialized() { return state().initialized; }

void LocalNotifications::RegisterChannel(NotificationChannel channel) {
    RequireInitialized("RegisterChannel");
    if (channel.id.empty()) throw std::invalid_argument("local notifications: a channel needs an id");
    auto& list = state().channels;
    auto it = std::find_if(list.begin(), list.end(), [&](const NotificationChannel& c) { return c.id == channel.id; });
    // A known id is overwritten in place, which keeps ids unique and the order of registration
    // unchanged.
    if (it != list.end())
        *it = std::move(channel);
    else
        list.push_back(std::move(channel));
}

std::vector<NotificationChannel> LocalNotifications::channels() { return state().channels; }

std::shared_ptr<NotificationPermissionRequest> LocalNotifications::RequestPermission() {
    RequireInitialized("RequestPermission");
    auto request = std::make_shared<NotificationPermissionRequest>();
    request->status_ = state().answer;
    // Other answers are final at once; only a pending request is remembered for
    // AnswerPendingRequests.
    if (request->status_ == NotificationPermission::RequestPending) state().pending.push_back(request);
    return request;
}

void LocalNotifications::SetPermissionAnswer(NotificationPermission answer) { state().answer = answer; }

void LocalNotifications::AnswerPendingRequests() {
    // With no final answer set yet, the list is kept for a later call.
    if (state().answer == NotificationPermission::RequestPending) return;
    for (auto& weak : state().pending)
        if (auto request = weak.lock()) request->status_ = state().answer;
    state().pending.clear();
}

int LocalNotifications::Schedule(LocalNotification notification) {
    RequireInitialized("Schedule");
    notification.id = ++state().lastId;
    auto& list = state().scheduled;
    // upper_bound lands after equal times, so notifications due at the same moment are delivered
    // in the order they were scheduled.
    auto at = std::upper_bound(list.begin(), list.end(), notification.fireTime,
                               [](const auto& t, const LocalNotification& n) { return t < n.fireTime; });
    list.insert(at, notification);
    return notification.id;
}

void LocalNotifications::CancelScheduled(int id) { EraseId(state().scheduled, id); }
void LocalNotifications::CancelAllScheduled() { state().scheduled.clear(); }
void LocalNotifications::CancelDelivered(int id) { EraseId(state().delivered, id); }
void LocalNotifications::CancelAllDelivered() { state().delivered.clear(); }

int LocalNotifications::DeliverDue() {
    const auto at = now();
    auto& list = state().scheduled;
    // A fireTime equal to now counts as due: with times 5, 10 and 15 at time 10, two are delivered
    // and 15 stays.
    auto end = std::find_if(list.begin(), list.end(), [&](const LocalNotification& n) { return n.fireTime > at; });
    // Counted before the erase, which invalidates both iterators.
    const int count = static_cast<int>(end - list.begin());
    state().delivered.insert(state().delivered.end(), list.begin(), end);
    list.erase(list.begin(), end);
    return count;
}

std::vector<LocalNotification> LocalNotifications::scheduled() { return state().scheduled; }
std::vector<LocalNotification> LocalNotifications::delivered() { return state().delivered; }

std::chrono::system_clock::time_point LocalNotifications::now() {
    return state().clock ? state().clock() : std::chrono::system_clock::now();
}

void LocalNotifications::SetClock(Clock clock) { state().clock = std::move(clock); }

// Also drops a custom clock, restarts ids at 1 and forgets pending requests, which later answers
// then no longer reach.
void LocalNotifications::Reset() { state() = State{}; }

}  // namespace Engine
