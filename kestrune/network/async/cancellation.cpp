/*
 * Implements cancellation around one shared state that sources, tokens and registrations all point
 * to. Cancel raises the flag once and runs the callbacks; a timer or a linked token reaches the
 * same Cancel through a weak pointer. The state's mutex guards the callback list, timer and links,
 * and callbacks run after it is released.
 */
#include "kestrune/network/async/cancellation.h"

#include <atomic>
#include <utility>

#include <asio/steady_timer.hpp>

#include "kestrune/network/async/errors.h"

namespace Kestrune::Network::Async {

namespace Detail {
struct CancellationState {
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
    std::shared_ptr<asio::steady_timer> timer;
    std::vector<CancellationRegistration> links;

    void Cancel() {
        std::vector<std::pair<std::uint64_t, std::function<void()>>> run;
        {
            std::lock_guard lock(mutex);
            // Flag and list change under the same lock that Register takes, so a callback is
            // either in the list swapped here or sees the flag and runs in Register; none is lost
            // or run twice.
            if (cancelled.exchange(true)) return;
            run.swap(callbacks);
        }
        // The mutex is free by now because a callback may dispose a registration of this same
        // state, which locks it again.
        for (auto& entry : run) entry.second();
    }
};
}  // namespace Detail

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    auto& list = state_->callbacks;
    // Finds nothing once Cancel has swapped the list out; the callback then still runs, or may be
    // running already.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == id_) {
            list.erase(it);
            break;
        }
    }
    state_.reset();
}

bool CancellationToken::IsCancellationRequested() const noexcept {
    return state_ && state_->cancelled.load();
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledError();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_) return {};
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled.load()) {
            auto id = state_->nextId++;
            state_->callbacks.emplace_back(id, std::move(callback));
            return CancellationRegistration(state_, id);
        }
    }
    callback();
    return {};
}

CancellationSource::CancellationSource() : state_(std::make_shared<Detail::CancellationState>()) {}

CancellationSource::~CancellationSource() {
    if (state_) Dispose();
}

bool CancellationSource::IsCancellationRequested() const noexcept { return state_->cancelled.load(); }

void CancellationSource::Cancel() { state_->Cancel(); }

void CancellationSource::CancelAfter(std::chrono::steady_clock::duration delay, const asio::any_io_executor& executor) {
    auto timer = std::make_shared<asio::steady_timer>(executor, delay);
    {
        std::lock_guard lock(state_->mutex);
        if (state_->timer) state_->timer->cancel();
        state_->timer = timer;
    }
    // A pending time-out must not keep the state alive; if the state is gone when the timer fires,
    // nothing happens.
    std::weak_ptr<Detail::CancellationState> weak = state_;
    timer->async_wait([weak, timer](const std::error_code& ec) {
        // Set when the wait was aborted, by Dispose or by a later CancelAfter replacing this
        // timer.
        if (ec) return;
        if (auto state = weak.lock()) state->Cancel();
    });
}

void CancellationSource::Dispose() {
    std::shared_ptr<asio::steady_timer> timer;
    // Declared outside the locked block so the links are destroyed after unlocking: each one locks
    // the mutex of the token it was registered with.
    std::vector<CancellationRegistration> links;
    {
        std::lock_guard lock(state_->mutex);
        timer = std::move(state_->timer);
        links.swap(state_->links);
    }
    if (timer) timer->cancel();
}

CancellationSource CancellationSource::CreateLinked(const CancellationToken& first, const CancellationToken& second) {
    CancellationSource source;
    // A strong pointer would close a cycle: this state holds the links, they hold the other
    // tokens' states, and those hold this callback.
    std::weak_ptr<Detail::CancellationState> weak = source.state_;
    auto cancel = [weak] {
        if (auto state = weak.lock()) state->Cancel();
    };
    // With a token already cancelled, Register runs the callback right here and locks the new
    // source's mutex, so that mutex may only be taken after both calls.
    auto a = first.Register(cancel);
    auto b = second.Register(cancel);
    std::lock_guard lock(source.state_->mutex);
    source.state_->links.push_back(std::move(a));
    source.state_->links.push_back(std::move(b));
    return source;
}

}  // namespace Kestrune::Network::Async
