#pragma once
// A first-in first-out queue in one array that grows and never shrinks, so that a queue which
// is filled and drained at a steady pace allocates nothing once warm (a deque allocates a block
// each time its front or back crosses one).
#include <cstddef>
#include <utility>
#include <vector>

namespace Kestrune::Network::Async {

template <class T>
class RingQueue {
public:
    bool empty() const noexcept { return count_ == 0; }
    std::size_t size() const noexcept { return count_; }

    T& operator[](std::size_t i) noexcept { return items_[(head_ + i) % items_.size()]; }
    const T& operator[](std::size_t i) const noexcept { return items_[(head_ + i) % items_.size()]; }
    T& front() noexcept { return items_[head_]; }
    T& back() noexcept { return (*this)[count_ - 1]; }

    void push_back(T value) {
        if (count_ == items_.size()) Grow();
        items_[(head_ + count_) % items_.size()] = std::move(value);
        ++count_;
    }
    T pop_front() {
        T value = std::move(items_[head_]);
        items_[head_] = T();
        head_ = (head_ + 1) % items_.size();
        --count_;
        return value;
    }

private:
    void Grow() {
        std::vector<T> bigger(items_.empty() ? 4 : 2 * items_.size());
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move((*this)[i]);
        items_.swap(bigger);
        head_ = 0;
    }

    std::vector<T> items_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace Kestrune::Network::Async
