#pragma once
// Memory for one queued handler at a time, reused from post to post, so that handing a
// completion to another thread allocates nothing once warm. While the block is in use (or for a
// handler too large for it) the heap serves instead. PostInMemory posts through it: without any
// allocation when the executor is an io_context's or a thread pool's, also behind an
// any_io_executor (whose own posts box the function and allocate on the posting thread's
// recycling cache, which the other thread then fills instead).
#include <atomic>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>
#include <asio/thread_pool.hpp>

namespace Kestrune::Network::Async {

class HandlerMemory {
public:
    static constexpr std::size_t Size = 256;

    HandlerMemory() = default;
    HandlerMemory(const HandlerMemory&) = delete;
    HandlerMemory& operator=(const HandlerMemory&) = delete;

    void* Allocate(std::size_t size) {
        if (size <= Size && !inUse_.exchange(true, std::memory_order_acquire)) return storage_;
        return ::operator new(size);
    }
    void Deallocate(void* pointer) noexcept {
        if (pointer == storage_) inUse_.store(false, std::memory_order_release);
        else ::operator delete(pointer);
    }

private:
    alignas(std::max_align_t) unsigned char storage_[Size];
    std::atomic<bool> inUse_{false};
};

template <class T>
class HandlerAllocator {
public:
    using value_type = T;
    explicit HandlerAllocator(HandlerMemory& memory) noexcept : memory_(&memory) {}
    template <class U>
    HandlerAllocator(const HandlerAllocator<U>& other) noexcept : memory_(other.memory_) {}

    T* allocate(std::size_t n) { return static_cast<T*>(memory_->Allocate(sizeof(T) * n)); }
    void deallocate(T* pointer, std::size_t) noexcept { memory_->Deallocate(pointer); }

    template <class U>
    bool operator==(const HandlerAllocator<U>& other) const noexcept {
        return memory_ == other.memory_;
    }
    template <class U>
    bool operator!=(const HandlerAllocator<U>& other) const noexcept {
        return memory_ != other.memory_;
    }

private:
    template <class>
    friend class HandlerAllocator;
    HandlerMemory* memory_;
};

namespace Detail {

template <class Executor>
using Tracked = std::decay_t<decltype(asio::prefer(std::declval<const Executor&>(), asio::execution::outstanding_work.tracked))>;

// A function with the memory as its allocator (and no executor of its own, so that the post
// runs it directly).
template <class F>
struct InMemory {
    using allocator_type = HandlerAllocator<void>;
    allocator_type get_allocator() const noexcept { return allocator_type(*memory); }
    void operator()() { f(); }

    F f;
    HandlerMemory* memory;
};

template <class Concrete, class F>
bool PostAs(const asio::any_io_executor& executor, HandlerMemory& memory, F& f) {
    auto* target = executor.target<Concrete>();
    if (!target) return false;
    asio::post(*target, InMemory<std::decay_t<F>>{std::move(f), &memory});
    return true;
}

}  // namespace Detail

// Posts `f` to `executor` with the memory of the posted operation taken from `memory`.
template <class Executor, class F>
void PostInMemory(const Executor& executor, HandlerMemory& memory, F&& f) {
    if constexpr (std::is_same_v<Executor, asio::any_io_executor>) {
        using Io = asio::io_context::executor_type;
        using Pool = asio::thread_pool::executor_type;
        if (Detail::PostAs<Detail::Tracked<Io>>(executor, memory, f) || Detail::PostAs<Io>(executor, memory, f) ||
            Detail::PostAs<Detail::Tracked<Pool>>(executor, memory, f) || Detail::PostAs<Pool>(executor, memory, f))
            return;
        asio::post(executor, std::forward<F>(f));
    } else {
        asio::post(executor, Detail::InMemory<std::decay_t<F>>{std::forward<F>(f), &memory});
    }
}

}  // namespace Kestrune::Network::Async
