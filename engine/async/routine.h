#pragma once
// Engine::Routine: a C++20 generator coroutine for timed main-thread work. It yields wait
// instructions (wait_instructions.h), a nested Routine (the parent resumes when it ends; its
// exception is rethrown in the parent at the co_yield), or an operation source such as a
// Completion (`auto v = co_yield completion;` resumes after it is ready, with its value or
// rethrowing its failure). Driven by RoutineScheduler, or stepped by hand with Step/Current.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/async/frame_pool.h"
#include "engine/async/operation_state.h"
#include "engine/async/wait_instructions.h"

namespace Engine {

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    // True once the body has returned or thrown (false for an empty routine).
    bool Done() const noexcept;

    // Runs the body up to its next yield. Returns false when it has finished; rethrows a failure.
    // Throws std::logic_error on an empty or finished routine.
    bool Step();
    // The instruction of the last yield (WaitNextFrame before the first).
    auto& Current() noexcept;

    // Gives up ownership of the coroutine frame.
    Handle Release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) noexcept : handle_(handle) {}
    Handle handle_;
};

using WaitInstruction = std::variant<WaitNextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitForEndOfFrame,
                                     WaitUntil, WaitWhile, WaitOperation, Routine>;

struct Routine::promise_type {
    WaitInstruction current;
    std::exception_ptr error;       // the body's own failure
    std::exception_ptr childError;  // a nested routine's failure, rethrown at the parent's co_yield

    // Frames start on a cache line and small ones lie side by side (frame_pool.h).
    static void* operator new(std::size_t size) { return AllocateFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeFrame(frame, size); }

    // Resumes the parent and rethrows a nested routine's failure there.
    struct ChildAwaiter {
        promise_type* promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const {
            if (promise->childError) std::rethrow_exception(std::exchange(promise->childError, {}));
        }
    };

    // Resumes after an operation is ready and yields the source's value, if it has one.
    template <class S>
    struct OperationAwaiter {
        S source;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        decltype(auto) await_resume() const {
            if constexpr (requires { source.Get(); }) {
                return std::decay_t<decltype(source.Get())>(source.Get());
            }
        }
    };

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Inline: the next-frame yield is the hot path of every per-frame routine.
    std::suspend_always yield_value(std::nullptr_t) noexcept {
        if (current.index() != 0) current.emplace<WaitNextFrame>();
        return {};
    }
    std::suspend_always yield_value(WaitNextFrame) noexcept { return yield_value(nullptr); }
    std::suspend_always yield_value(WaitForSeconds wait);          // NaN: std::invalid_argument
    std::suspend_always yield_value(WaitForSecondsRealtime wait);  // NaN: std::invalid_argument
    std::suspend_always yield_value(WaitForEndOfFrame) noexcept;
    std::suspend_always yield_value(WaitUntil wait);      // empty: std::invalid_argument
    std::suspend_always yield_value(WaitWhile wait);      // empty: std::invalid_argument
    std::suspend_always yield_value(WaitOperation wait);  // null: std::invalid_argument
    ChildAwaiter yield_value(Routine child);              // empty/finished: std::invalid_argument
    ChildAwaiter yield_value(WaitInstruction wait);       // any of the above, checked alike

    template <OperationSource S>
    OperationAwaiter<std::decay_t<S>> yield_value(S&& source) {
        yield_value(WaitOperation{source.Operation()});
        return {std::forward<S>(source)};
    }
};

inline auto& Routine::Current() noexcept {
    return handle_.promise().current;
}

}  // namespace Engine
