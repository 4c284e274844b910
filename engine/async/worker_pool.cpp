/*
 * Runs posted work on a fixed set of Asio threads and hands out one shared pool, built on first
 * use.
 */
#include "engine/async/worker_pool.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace Engine {

namespace {

std::size_t CheckedCount(std::size_t threads) {
    if (threads == 0) throw std::invalid_argument("WorkerPool: thread count must be at least 1");
    return threads;
}

}  // namespace

std::size_t WorkerPool::DefaultThreadCount() noexcept {
    return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

// threads_ is declared before pool_, so a count of 0 throws before any thread is created.
WorkerPool::WorkerPool(std::size_t threads) : threads_(CheckedCount(threads)), pool_(threads_) {}

WorkerPool::~WorkerPool() {
    // Without the stop, join would first wait for the queued work.
    pool_.stop();
    pool_.join();
}

bool WorkerPool::IsWorkerThread() const noexcept { return pool_.get_executor().running_in_this_thread(); }

void WorkerPool::Join() { pool_.join(); }

void WorkerPool::Stop() { pool_.stop(); }

WorkerPool& Workers() {
    static WorkerPool pool;
    return pool;
}

}  // namespace Engine
