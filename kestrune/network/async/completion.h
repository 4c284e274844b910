#pragma once
// A type-erased one-shot completion handler. Invoking it posts the stored handler to the
// handler's associated executor, so a waiting coroutine always resumes on its own executor,
// never inline on the thread that completes it.
#include <memory>
#include <tuple>
#include <utility>

#include <asio/associated_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>

namespace Kestrune::Network::Async {

template <class... Args>
class Completion {
public:
    Completion() = default;

    template <class Handler>
    explicit Completion(Handler&& handler)
        : impl_(std::make_unique<Impl<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

    explicit operator bool() const noexcept { return impl_ != nullptr; }

    // Completes once; the handler runs later on its executor.
    void operator()(Args... args) {
        auto impl = std::move(impl_);
        impl->Invoke(std::move(args)...);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void Invoke(Args... args) = 0;
    };

    template <class Handler>
    struct Impl final : Base {
        explicit Impl(Handler&& h)
            : handler(std::move(h)), work(asio::get_associated_executor(handler)) {}

        void Invoke(Args... args) override {
            auto executor = work.get_executor();
            asio::post(executor, [h = std::move(handler), tuple = std::make_tuple(std::move(args)...)]() mutable {
                std::apply(std::move(h), std::move(tuple));
            });
            work.reset();
        }

        Handler handler;
        asio::executor_work_guard<asio::associated_executor_t<Handler>> work;
    };

    std::unique_ptr<Base> impl_;
};

}  // namespace Kestrune::Network::Async
