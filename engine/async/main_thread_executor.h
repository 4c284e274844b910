#pragma once
// The main-thread executor: an io_context drained once per frame by the frame loop. Work from any
// thread reaches the main thread through Post; awaitables resume here with SwitchTo(executor).
// Work handed to another thread whose answer must arrive on a load-independent frame takes a
// Reservation first (see Reserve).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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
    class Reservation;

    // The creating thread becomes the main thread.
    MainThreadExecutor();
    ~MainThreadExecutor();
    MainThreadExecutor(const MainThreadExecutor&) = delete;
    MainThreadExecutor& operator=(const MainThreadExecutor&) = delete;

    // Runs the handlers queued before the call; handlers queued while draining run at the next
    // Drain. An exception from a handler goes to the error handler and draining goes on.
    // Returns the number of handlers run. Throws std::logic_error off the main thread.
    // Deterministic: first waits for every reservation taken before the call (see Reserve).
    std::size_t Drain();

    // Takes a place in the queue for an answer that another thread posts later. In deterministic
    // mode the next Drain waits until every place taken before it is filled (or given up, when
    // the last copy of an unfilled reservation goes away) and runs the filled ones in the order
    // they were taken, after the handlers already queued. Otherwise filling a place is a plain
    // Post. Callable from any thread; the executor outlives its reservations.
    Reservation Reserve();

    // Deterministic drains: the answer of reserved work arrives at the first Drain after the work
    // began, however long the work takes. The deterministic frame clock selects it.
    void SetDeterministic(bool deterministic) noexcept;
    bool IsDeterministic() const noexcept { return deterministic_.load(std::memory_order_relaxed); }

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
    friend class Reservation;
    struct ReservedSlot {
        std::uint64_t id;
        bool settled;
        std::function<void()> fn;  // empty when given up
    };
    void Settle(std::uint64_t id, std::function<void()> fn);
    void QueueReserved();

    asio::io_context context_{1};
    asio::executor_work_guard<executor_type> guard_;
    std::atomic<std::thread::id> mainThread_;
    ErrorHandler onError_;
    bool draining_ = false;
    std::uint64_t markersPosted_ = 0;  // a marker closes each Drain's batch
    std::uint64_t markersRun_ = 0;
    std::atomic<bool> deterministic_{false};
    std::mutex reservedMutex_;
    std::condition_variable reservedSettled_;
    std::deque<ReservedSlot> reserved_;  // in reservation order, ids consecutive
    std::uint64_t nextReservation_ = 1;  // 0 marks an untracked reservation
    std::size_t unsettled_ = 0;
};

// A place in the main-thread queue (MainThreadExecutor::Reserve). Copies share the place.
class MainThreadExecutor::Reservation {
public:
    Reservation() = default;
    // Queues fn() in the reserved place. Once per place: a second Post throws std::logic_error.
    void Post(std::function<void()> fn);
    explicit operator bool() const noexcept { return ticket_ != nullptr; }

private:
    friend class MainThreadExecutor;
    struct Ticket {
        MainThreadExecutor* executor;
        std::uint64_t id;  // 0: untracked, a plain Post
        std::atomic<bool> settled{false};
        Ticket(MainThreadExecutor* e, std::uint64_t i) : executor(e), id(i) {}
        ~Ticket();
    };
    explicit Reservation(std::shared_ptr<Ticket> ticket) : ticket_(std::move(ticket)) {}
    std::shared_ptr<Ticket> ticket_;
};

// The process-wide main-thread executor, created on first use.
MainThreadExecutor& MainThread();
// Replaces the process-wide executor (nullptr restores the built-in one); returns the previous.
MainThreadExecutor* SetMainThreadExecutor(MainThreadExecutor* executor) noexcept;

}  // namespace Engine
