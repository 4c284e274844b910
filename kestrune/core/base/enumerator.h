#pragma once
// Kestrune::Enumerator: a C++20 generator for routines run by KesCoroutine. A step yields
// nothing (`co_yield nullptr`: next frame), an engine wait instruction or operation source
// (Completion), a CoroutineEvent to park on, or a nested Enumerator.
#include <coroutine>
#include <exception>
#include <utility>
#include <variant>

#include "engine/async/routine.h"

namespace Kestrune {

class CoroutineEvent;

class Enumerator {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Enumerator() noexcept = default;
    Enumerator(Enumerator&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Enumerator& operator=(Enumerator&& other) noexcept;
    ~Enumerator();

    explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    bool Done() const noexcept { return !handle_ || handle_.done(); }
    // The coroutine frame (nullptr when empty), for prefetching.
    void* Address() const noexcept { return handle_.address(); }
    // Runs the body up to its next yield; false when it has finished. Rethrows the body's
    // failure; std::logic_error on an empty or finished enumerator.
    bool MoveNext();
    // For a driver that checks the outcome itself: resumes an enumerator that is not Done (the
    // caller checks) and answers whether it yielded nothing (a failure or the end reads false:
    // see TakeFailure and Done).
    bool Resume() noexcept;
    // The body's failure of the last step, moved out (null when none).
    std::exception_ptr TakeFailure() noexcept;
    // The value of the last yield, moved out.
    auto TakeCurrent();
    // The last yield was `co_yield nullptr` (wait one frame).
    bool YieldedNothing() const noexcept;

private:
    explicit Enumerator(Handle handle) noexcept : handle_(handle) {}
    [[noreturn]] void ThrowNotSteppable() const;
    [[noreturn]] void RethrowFailure();
    Handle handle_;
};

// What one step yielded.
using Yielded = std::variant<std::monostate, Engine::WaitInstruction, CoroutineEvent*, Enumerator>;

struct Enumerator::promise_type {
    Yielded current;
    std::exception_ptr error;

    Enumerator get_return_object() noexcept { return Enumerator(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Inline and without a reset when the last yield was nothing too: the hot path of every
    // per-frame routine.
    std::suspend_always yield_value(std::nullptr_t) noexcept {
        if (current.index() != 0) current.emplace<std::monostate>();
        return {};
    }
    std::suspend_always yield_value(CoroutineEvent& event) noexcept {
        current = &event;
        return {};
    }
    std::suspend_always yield_value(Enumerator child) noexcept {
        current = std::move(child);
        return {};
    }
    template <class W>
        requires(std::is_constructible_v<Engine::WaitInstruction, W> && !std::is_same_v<std::decay_t<W>, std::nullptr_t>)
    std::suspend_always yield_value(W&& wait) {
        current.emplace<Engine::WaitInstruction>(std::forward<W>(wait));
        return {};
    }
    template <Engine::OperationSource S>
    std::suspend_always yield_value(const S& source) {
        current.emplace<Engine::WaitInstruction>(Engine::WaitOperation{source.Operation()});
        return {};
    }
};

// Inline: every step of every routine comes through here.
inline bool Enumerator::MoveNext() {
    if (!handle_ || handle_.done()) [[unlikely]] ThrowNotSteppable();
    handle_.resume();
    if (handle_.promise().error) [[unlikely]] RethrowFailure();
    return !handle_.done();
}
inline bool Enumerator::Resume() noexcept {
    const Handle handle = handle_;  // not read again after the call
    handle.resume();
    const promise_type& promise = handle.promise();
    return !handle.done() && !promise.error && promise.current.index() == 0;
}
inline std::exception_ptr Enumerator::TakeFailure() noexcept {
    return handle_ ? std::exchange(handle_.promise().error, {}) : nullptr;
}
inline auto Enumerator::TakeCurrent() { return std::exchange(handle_.promise().current, Yielded{}); }
inline bool Enumerator::YieldedNothing() const noexcept { return handle_.promise().current.index() == 0; }

}  // namespace Kestrune
