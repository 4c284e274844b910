#pragma once
// Cancellation sources and tokens: a source cancels once; tokens observe it and run registered
// callbacks. Sources may cancel themselves after a time-out and may be linked to other tokens.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <asio/any_io_executor.hpp>

namespace Kestrune::Network::Async {

namespace Detail {
struct CancellationState;
}

// Unregisters its callback when destroyed (or on Dispose). Does not wait for a running callback.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::shared_ptr<Detail::CancellationState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    CancellationRegistration(CancellationRegistration&& other) noexcept { *this = std::move(other); }
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    ~CancellationRegistration() { Dispose(); }
    void Dispose();

private:
    std::shared_ptr<Detail::CancellationState> state_;
    std::uint64_t id_ = 0;
};

// A view of a source. The default token can never be cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : state_(std::move(state)) {}

    bool CanBeCanceled() const noexcept { return state_ != nullptr; }
    bool IsCancellationRequested() const noexcept;
    // Throws OperationCanceledError when cancellation was requested.
    void ThrowIfCancellationRequested() const;
    // Runs callback once on cancellation, at once (on this thread) if already cancelled.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

private:
    std::shared_ptr<Detail::CancellationState> state_;
};

class CancellationSource {
public:
    CancellationSource();
    CancellationSource(CancellationSource&&) noexcept = default;
    CancellationSource& operator=(CancellationSource&&) noexcept = default;
    ~CancellationSource();

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const noexcept;
    // Cancels once; callbacks run on the calling thread, outside any lock.
    void Cancel();
    // Cancels after `delay`, counted from now, on a thread of `executor`.
    void CancelAfter(std::chrono::steady_clock::duration delay, const asio::any_io_executor& executor);
    // Stops a pending time-out and drops the links to other tokens.
    void Dispose();

    // A source cancelled when either token is.
    static CancellationSource CreateLinked(const CancellationToken& first, const CancellationToken& second);

private:
    std::shared_ptr<Detail::CancellationState> state_;
};

}  // namespace Kestrune::Network::Async
