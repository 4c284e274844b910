#pragma once
// A type-erased one-shot completion handler. Invoking it posts the stored handler to the
// handler's associated executor, so a waiting coroutine always resumes on its own executor,
// never inline on the thread that completes it. A handler that fits (a coroutine's, with its
// executor's work) is kept inline, so a wait allocates nothing of its own; given a
// HandlerMemory, the post takes its operation from there too.
#include <cstddef>
#include <new>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include <asio/associated_executor.hpp>
#include <asio/execution/executor.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>

#include "kestrune/network/async/handler_memory.h"

namespace Kestrune::Network::Async {

template <class... Args>
class Completion {
public:
    Completion() = default;

    // With `memory`, the post's operation is taken from it (it must outlive the post).
    template <class Handler>
    explicit Completion(Handler&& handler, HandlerMemory* memory = nullptr) {
        using Stored = Impl<std::decay_t<Handler>>;
        if constexpr (FitsInline<Stored>) {
            impl_ = ::new (static_cast<void*>(&storage_)) Stored(std::forward<Handler>(handler));
            impl_->isInline = true;
        } else {
            impl_ = new Stored(std::forward<Handler>(handler));
        }
        impl_->memory = memory;
    }

    Completion(Completion&& other) noexcept { TakeFrom(other); }
    Completion& operator=(Completion&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    ~Completion() { Reset(); }

    explicit operator bool() const noexcept { return impl_ != nullptr; }

    // Completes once; the handler runs later on its executor. Posting never runs it inline, so
    // nothing re-enters this object before it is emptied.
    void operator()(Args... args) {
        Base* impl = std::exchange(impl_, nullptr);
        impl->Invoke(std::move(args)...);
        Destroy(impl);
    }

private:
    static constexpr std::size_t InlineSize = 160;

    struct Base {
        virtual ~Base() = default;
        virtual void Invoke(Args... args) = 0;
        // Move-constructs this inline object at `to` (a Completion's storage); inline objects
        // only, which move without throwing.
        virtual Base* MoveTo(void* to) noexcept = 0;
        bool isInline = false;
        HandlerMemory* memory = nullptr;
    };

    // Keeps the handler's executor busy until the handler is posted: the executor preferred with
    // tracked work (standard executors), else a work guard.
    template <class Executor>
    static auto TrackWork(const Executor& executor) {
        if constexpr (asio::execution::is_executor<Executor>::value) {
            return asio::prefer(executor, asio::execution::outstanding_work.tracked);
        } else {
            return asio::make_work_guard(executor);
        }
    }

    template <class Handler>
    struct Impl final : Base {
        using Executor = asio::associated_executor_t<Handler>;
        using Work = decltype(TrackWork(std::declval<const Executor&>()));

        explicit Impl(Handler&& h) : handler(std::move(h)), work(TrackWork(asio::get_associated_executor(handler))) {}
        Impl(Impl&& other) noexcept(std::is_nothrow_move_constructible_v<Handler> &&
                                    std::is_nothrow_move_constructible_v<std::optional<Work>>)
            : handler(std::move(other.handler)), work(std::move(other.work)) {}

        void Invoke(Args... args) override {
            auto run = [h = std::move(handler), tuple = std::make_tuple(std::move(args)...)]() mutable {
                std::apply(std::move(h), std::move(tuple));
            };
            if constexpr (asio::execution::is_executor<Executor>::value) {
                if (this->memory) PostInMemory(*work, *this->memory, std::move(run));
                else asio::post(*work, std::move(run));
            } else {
                asio::post(work->get_executor(), std::move(run));
            }
            work.reset();
        }

        Base* MoveTo(void* to) noexcept override {
            auto* moved = ::new (to) Impl(std::move(*this));
            moved->isInline = true;
            moved->memory = this->memory;
            return moved;
        }

        Handler handler;
        std::optional<Work> work;
    };

    template <class Stored>
    static constexpr bool FitsInline = sizeof(Stored) <= InlineSize && alignof(Stored) <= alignof(std::max_align_t) &&
                                       std::is_nothrow_move_constructible_v<Stored>;

    void TakeFrom(Completion& other) noexcept {
        Base* impl = std::exchange(other.impl_, nullptr);
        if (impl && impl->isInline) {
            impl_ = impl->MoveTo(&storage_);
            impl->~Base();
        } else {
            impl_ = impl;
        }
    }

    void Reset() noexcept {
        if (impl_) Destroy(std::exchange(impl_, nullptr));
    }

    static void Destroy(Base* impl) noexcept {
        if (impl->isInline) impl->~Base();
        else delete impl;
    }

    alignas(std::max_align_t) unsigned char storage_[InlineSize];
    Base* impl_ = nullptr;
};

}  // namespace Kestrune::Network::Async
