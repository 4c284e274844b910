#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Kestrune::Algorithm {

// Fixed-capacity ring queue, oldest entry first. When full, a new entry overwrites the oldest.
// Slots keep their objects after removal so callers can recycle them in place; the slot array
// never reallocates after construction.
template <class T>
class LimitQueue {
public:
    // Called with a slot number and that slot's object to reset or replace it in place.
    using ResetDelegate = std::function<void(int index, T& item)>;

    class Iterator;
    struct Sentinel {};

    explicit LimitQueue(int size, ResetDelegate reset = nullptr, bool throwIfEmpty = false)
        : _max(size), _throwIfEmpty(throwIfEmpty), _reset(std::move(reset)) {
        if (size <= 0) throw std::invalid_argument("size");
        _array.resize(static_cast<std::size_t>(size));
    }

    // Entry index counted from the oldest; not checked against Count.
    T& operator[](int index) { return _array[Slot(index)]; }
    const T& operator[](int index) const { return _array[Slot(index)]; }
    T& Ref(int index) { return _array[Slot(index)]; }

    void Enqueue(T value) {
        int slot = _start + _count;
        if (slot >= _max) slot -= _max;
        _array[static_cast<std::size_t>(slot)] = std::move(value);
        Advance();
    }

    // Appends an entry without writing its slot; returns its index. When full, the oldest entry's
    // slot becomes the newest and keeps its object.
    int EnqueueIndex() {
        Advance();
        return _count - 1;
    }

    bool Dequeue(T& rlt) {
        if (_count == 0) {
            rlt = T{};
            return false;
        }
        rlt = _array[static_cast<std::size_t>(_start)];
        --_count;
        if (++_start == _max) _start = 0;
        return true;
    }

    T Dequeue() {
        T rlt{};
        if (!Dequeue(rlt)) ThrowIfEmpty();
        return rlt;
    }

    bool Peek(T& rlt) const {
        if (_count == 0) {
            rlt = T{};
            return false;
        }
        rlt = _array[static_cast<std::size_t>(_start)];
        return true;
    }

    T Peek() const {
        T rlt{};
        if (!Peek(rlt)) ThrowIfEmpty();
        return rlt;
    }

    bool Last(T& rlt) const {
        if (_count == 0) {
            rlt = T{};
            return false;
        }
        rlt = (*this)[_count - 1];
        return true;
    }

    T Last() const {
        T rlt{};
        if (!Last(rlt)) ThrowIfEmpty();
        return rlt;
    }

    // New maximum in 1..Capacity (otherwise nothing happens); empties the queue.
    void ResetMax(int max, bool reset) {
        if (max <= 0 || max > Capacity()) return;
        _max = max;
        _count = 0;
        _start = 0;
        if (!reset) return;
        for (int slot = 0; slot < max; ++slot) ResetSlot(slot);
    }

    // Empties the queue; with reset, resets the slots (through the delegate from the oldest slot
    // on, else to the default value). The oldest-slot position stays.
    void Clear(bool reset) {
        if (reset) {
            if (_reset) {
                for (int k = 0, slot = _start; k < _max; ++k) {
                    _reset(slot, _array[static_cast<std::size_t>(slot)]);
                    if (++slot == _max) slot = 0;
                }
            } else {
                for (int slot = 0; slot < _max; ++slot) _array[static_cast<std::size_t>(slot)] = T{};
            }
        }
        _count = 0;
    }

    bool IsEmpty() const { return _count == 0; }
    int Count() const { return _count; }
    int Max() const { return _max; }
    int Capacity() const { return static_cast<int>(_array.size()); }
    // Read-only list view (for searches): the entry count.
    std::size_t size() const { return static_cast<std::size_t>(_count); }

    // Entries from the oldest; the count is read again before every step.
    class Iterator {
    public:
        Iterator(const LimitQueue* queue, int index) : queue_(queue), index_(index) {}
        const T& operator*() const { return (*queue_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(Sentinel) const { return index_ >= queue_->Count(); }

    private:
        const LimitQueue* queue_;
        int index_;
    };

    Iterator begin() const { return Iterator(this, 0); }
    Sentinel end() const { return {}; }

private:
    std::size_t Slot(int index) const {
        int raw = _start + index;
        if (raw < 0) throw std::out_of_range("index");
        return static_cast<std::size_t>(raw % _max);
    }

    void Advance() {
        if (_count == _max) {
            if (++_start == _max) _start = 0;
        } else {
            ++_count;
        }
    }

    void ResetSlot(int slot) {
        if (_reset)
            _reset(slot, _array[static_cast<std::size_t>(slot)]);
        else
            _array[static_cast<std::size_t>(slot)] = T{};
    }

    [[noreturn]] static void ThrowEmpty() { throw std::runtime_error("queue is empty"); }
    void ThrowIfEmpty() const {
        if (_throwIfEmpty) ThrowEmpty();
    }

    int _count = 0;
    int _start = 0;
    int _max;
    std::vector<T> _array;
    bool _throwIfEmpty;
    ResetDelegate _reset;
};

}  // namespace Kestrune::Algorithm
