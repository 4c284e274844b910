#pragma once
// The worker pool: an Asio thread pool for HTTP callbacks, hub timers and sends.
#include <cstddef>
#include <utility>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace Engine {

class WorkerPool {
public:
    using executor_type = asio::thread_pool::executor_type;

    // max(2, hardware concurrency) threads.
    static std::size_t DefaultThreadCount() noexcept;

    // Throws std::invalid_argument for 0 threads.
    explicit WorkerPool(std::size_t threads = DefaultThreadCount());
    // Stops (queued work is abandoned) and joins.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    template <class F>
    void Post(F&& fn) {
        asio::post(pool_, std::forward<F>(fn));
    }

    executor_type GetExecutor() noexcept { return pool_.get_executor(); }
    std::size_t ThreadCount() const noexcept { return threads_; }
    // True on one of this pool's threads.
    bool IsWorkerThread() const noexcept;

    // Waits until the queued work is done and the threads have exited.
    void Join();
    // Abandons queued work as soon as possible; Join afterwards to wait for the threads.
    void Stop();

private:
    std::size_t threads_;
    mutable asio::thread_pool pool_;
};

// The process-wide pool, created on first use; joined at exit.
WorkerPool& Workers();

}  // namespace Engine
