#pragma once
// Kestrune::Enumerator: a C++20 generator for routines run by KesCoroutine. A step yields
// nothing (`co_yield nullptr`: next frame), an engine wait instruction or operation source
// (Completion), a CoroutineEvent to park on, or a nested Enumerator.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>
#include <variant>

#include "engine/async/frame_pool.h"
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
    // The coroutine frame (nullptr when empty), for drivers that keep it (ResumeFrame).
    void* Address() const noexcept { return handle_.address(); }
    // Runs the body up to its next yield; false when it has finished. Rethrows the body's
    // failure; std::logic_error on an empty or finished enumerator.
    bool MoveNext();
    // For a driver that checks the outcome itself: resumes an enumerator that is not Done (the
    // caller checks) and answers whether it yielded nothing (a failure or the end reads false:
    // see TakeFailure and Done).
    bool Resume() noexcept;
    // Resume for a driver that keeps an enumerator's frame (Address(), not null) in place of it.
    static bool ResumeFrame(void* frame) noexcept;
    static bool FrameDone(void* frame) noexcept;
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
    // The value of the last yield, kept in the suspended frame (null: nothing was yielded); reset
    // when the body resumes.
    Yielded* held = nullptr;
    std::exception_ptr error;

    // Frames start on a cache line and small ones lie side by side (see Engine::AllocateFrame).
    static void* operator new(std::size_t size) { return Engine::AllocateFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { Engine::FreeFrame(frame, size); }

    // Holds a yielded value in the frame while the body is suspended on it.
    struct Hold {
        Yielded value;
        promise_type* promise = nullptr;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle handle) noexcept {
            promise = &handle.promise();
            promise->held = &value;
        }
        void await_resume() const noexcept { promise->held = nullptr; }
    };

    Enumerator get_return_object() noexcept { return Enumerator(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Nothing to store: the hot path of every per-frame routine.
    std::suspend_always yield_value(std::nullptr_t) noexcept { return {}; }
    Hold yield_value(CoroutineEvent& event) noexcept { return {Yielded(&event)}; }
    Hold yield_value(Enumerator child) noexcept { return {Yielded(std::move(child))}; }
    template <class W>
    requires(std::is_constructible_v<Engine::WaitInstruction, W> &&
             !std::is_same_v<std::decay_t<W>, std::nullptr_t>) Hold yield_value(W&& wait) {
        return {Yielded(std::in_place_type<Engine::WaitInstruction>, std::forward<W>(wait))};
    }
    template <Engine::OperationSource S>
    Hold yield_value(const S& source) {
        return {
            Yielded(std::in_place_type<Engine::WaitInstruction>, Engine::WaitOperation{source.Operation()})};
    }
};

// Inline: every step of every routine comes through here.
inline bool Enumerator::MoveNext() {
    if (!handle_ || handle_.done()) [[unlikely]]
        ThrowNotSteppable();
    handle_.resume();
    if (handle_.promise().error) [[unlikely]]
        RethrowFailure();
    return !handle_.done();
}
inline bool Enumerator::ResumeFrame(void* frame) noexcept {
    const Handle handle = Handle::from_address(frame);
    handle.resume();
    const promise_type& promise = handle.promise();
    return !handle.done() && !promise.error && promise.held == nullptr;
}
inline bool Enumerator::Resume() noexcept {
    return ResumeFrame(handle_.address());
}
inline bool Enumerator::FrameDone(void* frame) noexcept {
    return Handle::from_address(frame).done();
}
inline std::exception_ptr Enumerator::TakeFailure() noexcept {
    return handle_ ? std::exchange(handle_.promise().error, {}) : nullptr;
}
inline auto Enumerator::TakeCurrent() {
    Yielded* held = std::exchange(handle_.promise().held, nullptr);
    return held ? std::move(*held) : Yielded{};
}
inline bool Enumerator::YieldedNothing() const noexcept {
    return handle_.promise().held == nullptr;
}

}  // namespace Kestrune
