#include "engine/async/main_thread_executor.h"

#include <stdexcept>

namespace Engine {

MainThreadExecutor::MainThreadExecutor()
    : guard_(asio::make_work_guard(context_)), mainThread_(std::this_thread::get_id()), onError_(ReportToStderr) {}

MainThreadExecutor::~MainThreadExecutor() { guard_.reset(); }

bool MainThreadExecutor::IsMainThread() const noexcept {
    return mainThread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void MainThreadExecutor::SetMainThread() noexcept {
    mainThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void MainThreadExecutor::SetErrorHandler(ErrorHandler handler) {
    onError_ = handler ? std::move(handler) : ErrorHandler(ReportToStderr);
}

std::size_t MainThreadExecutor::Drain() {
    if (!IsMainThread()) throw std::logic_error("MainThreadExecutor::Drain: not on the main thread");
    if (draining_) throw std::logic_error("MainThreadExecutor::Drain: already draining");
    draining_ = true;
    if (context_.stopped()) context_.restart();
    // Handlers queued after this marker wait for the next Drain.
    const std::uint64_t marker = ++markersPosted_;
    asio::post(context_, [this] { ++markersRun_; });
    std::size_t ran = 0;
    while (markersRun_ < marker) {
        try {
            if (context_.poll_one() == 0) break;
            ++ran;
        } catch (...) {
            ++ran;
            try {
                onError_(std::current_exception());
            } catch (...) {
                ReportToStderr(std::current_exception());
            }
        }
    }
    draining_ = false;
    return ran - (markersRun_ >= marker ? 1 : 0);
}

namespace {

std::atomic<MainThreadExecutor*> replacement{nullptr};

MainThreadExecutor& BuiltInMainThread() {
    static MainThreadExecutor builtIn;
    return builtIn;
}

}  // namespace

MainThreadExecutor& MainThread() {
    if (MainThreadExecutor* executor = replacement.load(std::memory_order_acquire)) return *executor;
    return BuiltInMainThread();
}

MainThreadExecutor* SetMainThreadExecutor(MainThreadExecutor* executor) noexcept {
    MainThreadExecutor* previous = replacement.exchange(executor, std::memory_order_acq_rel);
    return previous ? previous : &BuiltInMainThread();
}

}  // namespace Engine
