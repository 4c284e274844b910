/*
 * Runs work from any thread on one main thread, in batches set by calls to Drain. Plain posts go
 * straight into the asio context. Reserved ones wait in a deque under reservedMutex_ until Settle
 * fills them, and Drain moves the filled front of that deque into the context before it posts its
 * marker. Handlers then run one at a time until that marker has run. The last part picks the
 * executor the process uses: an installed replacement, or else a built-in one.
 */
#include "engine/async/main_thread_executor.h"

#include <asio/bind_allocator.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace Engine {
namespace {

// Every Drain posts the marker that closes its batch; its operation takes one of a few fixed
// slots instead of heap memory. A marker left queued (a handler stopped the context) keeps its
// slot until a later Drain runs it; with every slot taken the heap serves.
struct MarkerSlots {
    static constexpr std::size_t kSlots = 8, kSize = 128;
    alignas(std::max_align_t) unsigned char storage[kSlots][kSize];
    std::atomic<bool> used[kSlots] = {};
};
MarkerSlots markerSlots;

template <class T>
struct MarkerAllocator {
    using value_type = T;
    MarkerAllocator() = default;
    template <class U>
    MarkerAllocator(const MarkerAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (sizeof(T) * n <= MarkerSlots::kSize && alignof(T) <= alignof(std::max_align_t)) {
            for (std::size_t i = 0; i < MarkerSlots::kSlots; ++i) {
                bool expected = false;
                // Acquire pairs with the release in deallocate, so a thread that takes a slot sees
                // the previous user's writes to it as finished.
                if (markerSlots.used[i].compare_exchange_strong(expected, true, std::memory_order_acquire))
                    return reinterpret_cast<T*>(markerSlots.storage[i]);
            }
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        const auto first = reinterpret_cast<std::uintptr_t>(&markerSlots.storage[0][0]);
        // The address alone tells slot from heap memory; an offset of 256 bytes, for example, is
        // slot 256 / 128 = 2.
        if (at >= first && at < first + sizeof(markerSlots.storage)) {
            markerSlots.used[(at - first) / MarkerSlots::kSize].store(false, std::memory_order_release);
            return;
        }
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const MarkerAllocator<U>&) const noexcept {
        // Allocators hold no state, so one can free what another allocated.
        return true;
    }
    template <class U>
    bool operator!=(const MarkerAllocator<U>&) const noexcept {
        return false;
    }
};

}  // namespace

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
    // Reserved answers enter the context before the marker, so they belong to this batch.
    QueueReserved();
    // A stopped context runs nothing until it is restarted.
    if (context_.stopped()) context_.restart();
    // Handlers queued after this marker wait for the next Drain.
    const std::uint64_t marker = ++markersPosted_;
    const std::uint64_t markersBefore = markersRun_;  // a marker left by an earlier Drain is no handler
    asio::post(context_, asio::bind_allocator(MarkerAllocator<void>(), [this] { ++markersRun_; }));
    std::size_t ran = 0;
    while (markersRun_ < marker) {
        try {
            // The marker is still queued here, so zero means that a handler stopped the context.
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
    // Markers were counted in ran as well. Three handlers and this Drain's marker give 4 - 1 = 3;
    // a marker left from an earlier Drain is subtracted too.
    return ran - static_cast<std::size_t>(markersRun_ - markersBefore);
}

void MainThreadExecutor::SetDeterministic(bool deterministic) noexcept {
    deterministic_.store(deterministic, std::memory_order_relaxed);
}

MainThreadExecutor::Reservation MainThreadExecutor::Reserve() {
    // The mode is read once, here: a later SetDeterministic does not change how this reservation
    // is filled.
    if (!IsDeterministic()) return Reservation(std::make_shared<Reservation::Ticket>(this, 0));
    std::lock_guard lock(reservedMutex_);
    const std::uint64_t id = nextReservation_++;
    reserved_.push_back({id, false, {}});
    ++unsettled_;
    return Reservation(std::make_shared<Reservation::Ticket>(this, id));
}

void MainThreadExecutor::Settle(std::uint64_t id, std::function<void()> fn) {
    std::lock_guard lock(reservedMutex_);
    // Ids are consecutive and an open place is never popped, so the distance from the front is the
    // index: with id 5 in front, id 7 is at 2.
    ReservedSlot& slot = reserved_[id - reserved_.front().id];
    slot.settled = true;
    slot.fn = std::move(fn);
    if (--unsettled_ == 0) reservedSettled_.notify_all();
}

// Waits (deterministic mode) for the outstanding reservations, then queues the settled ones from
// the front in reservation order; a place still open keeps those behind it for a later Drain.
void MainThreadExecutor::QueueReserved() {
    std::unique_lock lock(reservedMutex_);
    if (IsDeterministic()) reservedSettled_.wait(lock, [this] { return unsettled_ == 0; });
    while (!reserved_.empty() && reserved_.front().settled) {
        // A place that was given up has an empty fn and is just dropped. Posting under the lock is
        // fine because asio::post never runs the handler inside the call.
        if (reserved_.front().fn) asio::post(context_, std::move(reserved_.front().fn));
        reserved_.pop_front();
    }
}

void MainThreadExecutor::Reservation::Post(std::function<void()> fn) {
    if (!ticket_) throw std::logic_error("MainThreadExecutor::Reservation::Post: no reservation");
    // The exchange lets one of several racing copies win, and also tells the ticket's destructor
    // that the place is filled.
    if (ticket_->settled.exchange(true))
        throw std::logic_error("MainThreadExecutor::Reservation::Post: already posted");
    if (ticket_->id == 0)
        ticket_->executor->Post(std::move(fn));
    else
        ticket_->executor->Settle(ticket_->id, std::move(fn));
}

MainThreadExecutor::Reservation::Ticket::~Ticket() {
    // Without this, a dropped reservation would keep unsettled_ above zero and a deterministic
    // Drain would wait forever.
    if (id != 0 && !settled.exchange(true)) executor->Settle(id, nullptr);
}

namespace {

std::atomic<MainThreadExecutor*> replacement{nullptr};

MainThreadExecutor& BuiltInMainThread() {
    // Built on first use, so the thread that gets here first becomes its main thread.
    static MainThreadExecutor builtIn;
    return builtIn;
}

}  // namespace

MainThreadExecutor& MainThread() {
    if (MainThreadExecutor* executor = replacement.load(std::memory_order_acquire)) return *executor;
    return BuiltInMainThread();
}

// The executor is not owned: the caller keeps it alive while it is installed. With no earlier
// replacement, this call may itself create the built-in executor.
MainThreadExecutor* SetMainThreadExecutor(MainThreadExecutor* executor) noexcept {
    MainThreadExecutor* previous = replacement.exchange(executor, std::memory_order_acq_rel);
    return previous ? previous : &BuiltInMainThread();
}

}  // namespace Engine
