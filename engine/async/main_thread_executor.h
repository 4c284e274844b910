#pragma once
// The main-thread executor: an io_context drained once per frame by the frame loop. Work from any
// thread reaches the main thread through Post; awaitables resume here with SwitchTo(executor).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <utility>

#include <asio/io_context.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>

#include "engine/async/error_handler.h"

namespace Engine {

class MainThreadExecutor {
public:
    using executor_type = asio::io_context::executor_type;

    // The creating thread becomes the main thread.
    MainThreadExecutor();
    ~MainThreadExecutor();
    MainThreadExecutor(const MainThreadExecutor&) = delete;
    MainThreadExecutor& operator=(const MainThreadExecutor&) = delete;

    // Runs the handlers queued before the call; handlers queued while draining run at the next
    // Drain. An exception from a handler goes to the error handler and draining goes on.
    // Returns the number of handlers run. Throws std::logic_error off the main thread.
    std::size_t Drain();

    // Queues fn() to run on the main thread at the next Drain. Callable from any thread.
    template <class F>
    void Post(F&& fn) {
        asio::post(context_, std::forward<F>(fn));
    }

    bool IsMainThread() const noexcept;
    // The calling thread becomes the main thread.
    void SetMainThread() noexcept;

    executor_type GetExecutor() noexcept { return context_.get_executor(); }
    asio::io_context& Context() noexcept { return context_; }

    void SetErrorHandler(ErrorHandler handler);

private:
    asio::io_context context_{1};
    asio::executor_work_guard<executor_type> guard_;
    std::atomic<std::thread::id> mainThread_;
    ErrorHandler onError_;
    bool draining_ = false;
    std::uint64_t markersPosted_ = 0;  // a marker closes each Drain's batch
    std::uint64_t markersRun_ = 0;
};

// The process-wide main-thread executor, created on first use.
MainThreadExecutor& MainThread();
// Replaces the process-wide executor (nullptr restores the built-in one); returns the previous.
MainThreadExecutor* SetMainThreadExecutor(MainThreadExecutor* executor) noexcept;

}  // namespace Engine
