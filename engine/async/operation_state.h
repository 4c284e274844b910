#pragma once
// The readiness flag of an asynchronous operation that a routine can wait for.
#include <atomic>
#include <memory>

namespace Engine {

class OperationState {
public:
    virtual ~OperationState() = default;
    bool IsReady() const noexcept { return ready_.load(std::memory_order_acquire); }

protected:
    void MarkReady() noexcept { ready_.store(true, std::memory_order_release); }

private:
    std::atomic<bool> ready_{false};
};

// Anything a routine can `co_yield` to wait for: it names its operation state.
template <class S>
concept OperationSource = requires(const S& source) {
    { source.Operation() } -> std::convertible_to<std::shared_ptr<const OperationState>>;
};

}  // namespace Engine
