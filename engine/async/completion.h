/*
 * Carries one result from a producer to its waiters through a shared state guarded by a mutex.
 * Setting a value or an exception goes through Finish, which stores it, marks the state ready and
 * hands it to the waiters queued so far; a later waiter gets it straight from AddWaiter. A waiter
 * leaves the queue under the lock, through either Finish or Cancel, so its handler is called once.
 * Handlers are posted to their own executor and do not run inside the setter.
 */
#pragma once
// Completion<T>: a one-shot result, set once from any thread and then read by everyone who waits:
// an asio coroutine (`co_await c.Wait()`), a routine (`co_yield c`) or a poller (IsReady/Get).
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/cancellation_type.hpp>
#include <asio/error.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include "engine/async/operation_state.h"

namespace Engine {

namespace detail {

// void has no storable value, so std::monostate fills its place and std::optional works for both
// cases.
template <class T>
using StoredValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// A queued waiter: resumes its handler on the handler's own executor.
template <class T>
class CompletionWaiter {
public:
    virtual ~CompletionWaiter() = default;
    // `value` is null when `error` is set.
    virtual void Complete(std::exception_ptr error, const StoredValue<T>* value) = 0;
};

template <class T, class Handler>
class CompletionWaiterFor final : public CompletionWaiter<T> {
public:
    // The work guard keeps the executor's context from running out of work and stopping while the
    // handler waits in the queue.
    explicit CompletionWaiterFor(Handler&& handler)
        : handler_(std::move(handler)),
          work_(asio::make_work_guard(asio::get_associated_executor(handler_))) {}

    // Can be called once, as it moves the handler and the guard away. On failure the handler still
    // needs a second argument and gets T{}, so T must be default constructible; on success each
    // waiter gets a copy, because several may share the stored value.
    void Complete(std::exception_ptr error, const StoredValue<T>* value) override {
        auto executor = work_.get_executor();
        if constexpr (std::is_void_v<T>) {
            asio::post(executor, [handler = std::move(handler_), work = std::move(work_), error]() mutable {
                handler(error);
            });
        } else {
            asio::post(executor, [handler = std::move(handler_), work = std::move(work_), error,
                                  value = value ? *value : T{}]() mutable { handler(error, std::move(value)); });
        }
    }

private:
    Handler handler_;
    asio::executor_work_guard<asio::associated_executor_t<Handler>> work_;
};

template <class T>
class CompletionState final : public OperationState {
public:
    template <class... A>
    void SetValue(A&&... value) {
        Finish([&] { value_.emplace(std::forward<A>(value)...); });
    }
    void SetException(std::exception_ptr error) {
        // A null error_ is how the state tells success from failure, so a null exception would
        // read as success with no value.
        if (!error) throw std::invalid_argument("Completion::SetException: null exception");
        Finish([&] { error_ = std::move(error); });
    }

    // Rethrows the failure; throws std::logic_error while not ready.
    const StoredValue<T>& Result() const {
        if (!IsReady()) throw std::logic_error("Completion is not ready");
        if (error_) std::rethrow_exception(error_);
        return *value_;
    }

    template <class Handler>
    void AddWaiter(Handler&& handler, const std::shared_ptr<CompletionState>& self) {
        // The slot has to be read before the handler is moved into the waiter.
        auto slot = asio::get_associated_cancellation_slot(handler);
        std::unique_ptr<CompletionWaiter<T>> waiter =
            std::make_unique<CompletionWaiterFor<T, std::decay_t<Handler>>>(std::move(handler));
        {
            std::lock_guard lock(mutex_);
            if (!set_) {
                CompletionWaiter<T>* key = waiter.get();
                waiters_.push_back(std::move(waiter));
                if (slot.is_connected()) {
                    // Assigned under the lock, so Finish cannot complete this waiter while its
                    // slot is still being set up. The weak reference keeps a slot that stays
                    // assigned from holding the state alive.
                    slot.assign([weak = std::weak_ptr<CompletionState>(self), key](asio::cancellation_type) {
                        if (auto state = weak.lock()) state->Cancel(key);
                    });
                }
                return;
            }
        }
        // Already set: the result no longer changes, so it is read without the lock.
        Deliver(*waiter);
    }

private:
    void Deliver(CompletionWaiter<T>& waiter) const {
        waiter.Complete(error_, error_ ? nullptr : &*value_);
    }

    template <class Store>
    void Finish(Store&& store) {
        std::vector<std::unique_ptr<CompletionWaiter<T>>> waiters;
        {
            std::lock_guard lock(mutex_);
            if (set_) throw std::logic_error("Completion is already set");
            set_ = true;
            // Stored before MarkReady, because Result reads value_ and error_ without the lock
            // once IsReady is true.
            store();
            MarkReady();
            // Taken out under the lock but delivered after its release, so nothing is posted to an
            // executor with the mutex held.
            waiters.swap(waiters_);
        }
        for (auto& waiter : waiters) Deliver(*waiter);
    }

    // Ends one wait with operation_aborted and leaves the others queued; the result can still be
    // set. If Finish has already taken the waiter, the search finds nothing and nothing happens.
    void Cancel(CompletionWaiter<T>* key) {
        std::unique_ptr<CompletionWaiter<T>> waiter;
        {
            std::lock_guard lock(mutex_);
            for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
                if (it->get() == key) {
                    waiter = std::move(*it);
                    waiters_.erase(it);
                    break;
                }
            }
        }
        if (waiter) {
            waiter->Complete(std::make_exception_ptr(std::system_error(asio::error::operation_aborted)), nullptr);
        }
    }

    mutable std::mutex mutex_;
    bool set_ = false;
    std::optional<StoredValue<T>> value_;
    std::exception_ptr error_;
    std::vector<std::unique_ptr<CompletionWaiter<T>>> waiters_;
};

}  // namespace detail

// A handle: copies share one state, so a lambda can capture it by value. The setters are const
// because they change that state and not the handle.
template <class T = void>
class Completion {
public:
    using value_type = T;

    Completion() : state_(std::make_shared<detail::CompletionState<T>>()) {}

    // Sets the result once; a second set throws std::logic_error. Callable from any thread.
    template <class U = T>
        requires(!std::is_void_v<U>)
    void SetValue(U value) const {
        state_->SetValue(std::move(value));
    }
    void SetValue() const
        requires std::is_void_v<T>
    {
        state_->SetValue();
    }
    void SetException(std::exception_ptr error) const { state_->SetException(std::move(error)); }

    bool IsReady() const noexcept { return state_->IsReady(); }

    // The value (a copy) once ready; rethrows the failure; std::logic_error while not ready.
    T Get() const {
        if constexpr (std::is_void_v<T>) {
            state_->Result();
        } else {
            return state_->Result();
        }
    }

    // Waits in an asio coroutine and resumes on that coroutine's executor. Honours cancellation
    // (throws std::system_error with asio::error::operation_aborted).
    asio::awaitable<T> Wait() const {
        using Signature = std::conditional_t<std::is_void_v<T>, void(std::exception_ptr),
                                             void(std::exception_ptr, detail::StoredValue<T>)>;
        // The lambda holds the state itself, so the wait does not depend on this Completion
        // staying alive.
        return asio::async_initiate<const asio::use_awaitable_t<>, Signature>(
            [state = state_](auto handler) { state->AddWaiter(std::move(handler), state); }, asio::use_awaitable);
    }

    std::shared_ptr<const OperationState> Operation() const noexcept { return state_; }

private:
    std::shared_ptr<detail::CompletionState<T>> state_;
};

}  // namespace Engine
