#pragma once
// The executor under a transport's strand: the pool's type-erased executor, with its blocking
// property kept beside it. A strand asks its executor for that property on every dispatch, and
// the type-erased executor answers such a query with a heap allocation; this one answers from
// the value it keeps (taken once, and followed through require and prefer).
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/execution.hpp>
#include <asio/prefer.hpp>
#include <asio/query.hpp>
#include <asio/require.hpp>

namespace Kestrune::Foundation::Tcp::Connections::Client {

class PoolExecutor {
public:
    explicit PoolExecutor(asio::any_io_executor inner)
        : inner_(std::move(inner)), blocking_(asio::query(inner_, asio::execution::blocking)) {}

    template <class Function>
    void execute(Function&& f) const {
        inner_.execute(std::forward<Function>(f));
    }

    asio::execution_context& query(asio::execution::context_t) const noexcept {
        return asio::query(inner_, asio::execution::context);
    }
    asio::execution::blocking_t query(asio::execution::blocking_t) const noexcept { return blocking_; }

    PoolExecutor require(asio::execution::blocking_t::never_t never) const {
        return PoolExecutor(asio::require(inner_, never), asio::execution::blocking.never);
    }
    PoolExecutor prefer(asio::execution::blocking_t::possibly_t possibly) const {
        auto preferred = asio::prefer(inner_, possibly);
        // A never-blocking executor may keep its property; only then is it asked again.
        if (blocking_ == asio::execution::blocking.possibly) return PoolExecutor(std::move(preferred), blocking_);
        return PoolExecutor(std::move(preferred));
    }
    PoolExecutor prefer(asio::execution::outstanding_work_t::tracked_t p) const { return Keep(asio::prefer(inner_, p)); }
    PoolExecutor prefer(asio::execution::outstanding_work_t::untracked_t p) const { return Keep(asio::prefer(inner_, p)); }
    PoolExecutor prefer(asio::execution::relationship_t::fork_t p) const { return Keep(asio::prefer(inner_, p)); }
    PoolExecutor prefer(asio::execution::relationship_t::continuation_t p) const { return Keep(asio::prefer(inner_, p)); }

    friend bool operator==(const PoolExecutor& a, const PoolExecutor& b) noexcept { return a.inner_ == b.inner_; }
    friend bool operator!=(const PoolExecutor& a, const PoolExecutor& b) noexcept { return a.inner_ != b.inner_; }

private:
    PoolExecutor(asio::any_io_executor inner, asio::execution::blocking_t blocking)
        : inner_(std::move(inner)), blocking_(blocking) {}
    PoolExecutor Keep(asio::any_io_executor inner) const { return PoolExecutor(std::move(inner), blocking_); }

    asio::any_io_executor inner_;
    asio::execution::blocking_t blocking_;
};

}  // namespace Kestrune::Foundation::Tcp::Connections::Client
