#pragma once
// Helpers over asio::awaitable: spawning with a completion callback or a Completion, switching
// executors inside a coroutine, waiting for all of many, and a time-out.
#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/bind_executor.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/experimental/awaitable_operators.hpp>

#include "engine/async/completion.h"

namespace Engine {

// Thrown into the awaiter by WithTimeout.
class TimeoutError : public std::runtime_error {
public:
    TimeoutError() : std::runtime_error("operation timed out") {}
};

// Resumes the calling coroutine on `executor` (e.g. MainThread().GetExecutor() or a pool's).
// The coroutine's own executor is unchanged: later plain `use_awaitable` operations resume there.
template <class Executor>
auto SwitchTo(const Executor& executor) {
    return asio::post(asio::bind_executor(executor, asio::use_awaitable));
}

// Runs `op` on `executor`; onDone(std::exception_ptr) for void, onDone(std::exception_ptr, T)
// otherwise, called on `executor`. Exceptions never escape: they reach onDone.
template <class Executor, class T, class Callback>
void Spawn(const Executor& executor, asio::awaitable<T> op, Callback&& onDone) {
    asio::co_spawn(executor, std::move(op), std::forward<Callback>(onDone));
}

// Runs `op` on `executor`; its result or exception lands in the returned Completion.
template <class Executor, class T>
Completion<T> Spawn(const Executor& executor, asio::awaitable<T> op) {
    Completion<T> result;
    if constexpr (std::is_void_v<T>) {
        asio::co_spawn(executor, std::move(op), [result](std::exception_ptr error) {
            error ? result.SetException(error) : result.SetValue();
        });
    } else {
        asio::co_spawn(executor, std::move(op), [result](std::exception_ptr error, T value) {
            error ? result.SetException(error) : result.SetValue(std::move(value));
        });
    }
    return result;
}

namespace detail {

template <class T>
struct WhenAllState {
    std::mutex mutex;
    std::size_t remaining = 0;
    std::vector<std::optional<StoredValue<T>>> results;
    std::exception_ptr firstError;
    Completion<void> done;

    void Finish(std::size_t index, std::exception_ptr error, StoredValue<T> value) {
        bool last = false;
        {
            std::lock_guard lock(mutex);
            if (error) {
                if (!firstError) firstError = error;
            } else {
                results[index].emplace(std::move(value));
            }
            last = --remaining == 0;
        }
        if (last) done.SetValue();
    }
};

}  // namespace detail

// Runs every operation concurrently on the calling coroutine's executor and resumes when all have
// ended: with their results in order, or by rethrowing the first failure (after all have ended).
template <class T>
asio::awaitable<std::conditional_t<std::is_void_v<T>, void, std::vector<T>>> WhenAll(
    std::vector<asio::awaitable<T>> ops) {
    auto executor = co_await asio::this_coro::executor;
    auto state = std::make_shared<detail::WhenAllState<T>>();
    state->remaining = ops.size();
    state->results.resize(ops.size());
    if (ops.empty()) state->done.SetValue();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if constexpr (std::is_void_v<T>) {
            asio::co_spawn(executor, std::move(ops[i]),
                           [state, i](std::exception_ptr error) { state->Finish(i, error, {}); });
        } else {
            asio::co_spawn(executor, std::move(ops[i]), [state, i](std::exception_ptr error, T value) {
                state->Finish(i, error, std::move(value));
            });
        }
    }
    co_await state->done.Wait();
    if (state->firstError) std::rethrow_exception(state->firstError);
    if constexpr (!std::is_void_v<T>) {
        std::vector<T> values;
        values.reserve(state->results.size());
        for (auto& value : state->results) values.push_back(std::move(*value));
        co_return values;
    }
}

// Awaits `op`, or throws TimeoutError once `limit` has passed. On time-out the operation is asked
// to cancel and is left to end on its own; its late result is dropped.
template <class T, class Rep, class Period>
asio::awaitable<T> WithTimeout(asio::awaitable<T> op, std::chrono::duration<Rep, Period> limit) {
    using namespace asio::experimental::awaitable_operators;
    auto executor = co_await asio::this_coro::executor;
    auto cancel = std::make_shared<asio::cancellation_signal>();
    Completion<T> result;
    Completion<void> ended;  // never fails: `||` waits on past a failed operation
    auto onDone = [result, ended, cancel](std::exception_ptr error, auto&&... value) {
        error ? result.SetException(error) : result.SetValue(std::move(value)...);
        ended.SetValue();
    };
    asio::co_spawn(executor, std::move(op), asio::bind_cancellation_slot(cancel->slot(), std::move(onDone)));
    asio::steady_timer timer(executor, std::chrono::duration_cast<asio::steady_timer::duration>(limit));
    auto winner = co_await (ended.Wait() || timer.async_wait(asio::use_awaitable));
    if (winner.index() == 1) {
        cancel->emit(asio::cancellation_type::all);
        throw TimeoutError();
    }
    co_return result.Get();
}

}  // namespace Engine
