#pragma once
// ComputeBuffer: a GPU buffer of `count` elements of `stride` bytes on the CPU device. Structured
// buffers hold plain elements; append buffers also keep a hidden counter that kernels advance
// with Append (from any worker thread); indirect-argument buffers hold draw arguments read by
// Graphics::DrawMeshInstancedIndirect. Sizes below 1 are refused (a GPU buffer cannot be empty).
// Element copies are checked against both the source and the buffer and throw std::out_of_range
// instead of writing past either.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

enum class ComputeBufferType { Structured = 0, Append = 1, IndirectArguments = 2 };

class ComputeBuffer final : public Object {
public:
    // Throws std::invalid_argument when count or stride is below 1.
    ComputeBuffer(int count, int stride, ComputeBufferType type = ComputeBufferType::Structured);

    int count() const { return count_; }
    int stride() const { return stride_; }
    ComputeBufferType type() const { return type_; }
    // False once released.
    bool IsValid() const { return !bytes_.empty(); }
    // Frees the storage; later reads and writes throw std::logic_error.
    void Release();

    std::span<std::byte> bytes() { return bytes_; }
    std::span<const std::byte> bytes() const { return bytes_; }
    // The elements viewed as T (sizeof(T) must equal the stride, or divide it for argument buffers).
    template <class T>
    std::span<T> As() {
        CheckView(sizeof(T));
        return {reinterpret_cast<T*>(bytes_.data()), bytes_.size() / sizeof(T)};
    }
    template <class T>
    std::span<const T> As() const {
        CheckView(sizeof(T));
        return {reinterpret_cast<const T*>(bytes_.data()), bytes_.size() / sizeof(T)};
    }

    // Writes `count` elements from source index `sourceStart` to buffer element `bufferStart`.
    // T is the element type or a type whose size divides the stride (then the buffer is read
    // as a run of T: an argument buffer of one 20-byte element takes five 32-bit values).
    template <class T>
    void SetData(std::span<const T> source, int sourceStart, int bufferStart, int count) {
        static_assert(std::is_trivially_copyable_v<T>);
        CheckCopy("SetData", sizeof(T), source.size(), sourceStart, bufferStart, count);
        std::memcpy(bytes_.data() + static_cast<size_t>(bufferStart) * sizeof(T), source.data() + sourceStart,
                    static_cast<size_t>(count) * sizeof(T));
    }
    template <class T>
    void SetData(std::span<const T> source) {
        SetData(source, 0, 0, static_cast<int>(source.size()));
    }
    template <class T>
    void SetData(const std::vector<T>& source) {
        SetData(std::span<const T>(source));
    }
    // Reads `count` elements from buffer element `bufferStart` into `dest` from `destStart`.
    template <class T>
    void GetData(std::span<T> dest, int destStart, int bufferStart, int count) const {
        static_assert(std::is_trivially_copyable_v<T>);
        CheckCopy("GetData", sizeof(T), dest.size(), destStart, bufferStart, count);
        std::memcpy(dest.data() + destStart, bytes_.data() + static_cast<size_t>(bufferStart) * sizeof(T),
                    static_cast<size_t>(count) * sizeof(T));
    }
    // Reads as many elements as both hold.
    template <class T>
    void GetData(std::span<T> dest) const {
        const int n = static_cast<int>(std::min<size_t>(dest.size(), bytes_.size() / sizeof(T)));
        GetData(dest, 0, 0, n);
    }

    // The hidden counter of an append buffer (the number of appended elements, at most count).
    uint32_t counterValue() const {
        return std::min<uint32_t>(counter_.load(std::memory_order_relaxed), count_);
    }
    void SetCounterValue(uint32_t value) { counter_.store(value, std::memory_order_relaxed); }
    // Appends one 32-bit value (thread-safe); values past the capacity are dropped.
    void Append(uint32_t value) {
        const uint32_t at = counter_.fetch_add(1, std::memory_order_relaxed);
        if (at < static_cast<uint32_t>(count_) && stride_ == 4)
            std::memcpy(bytes_.data() + static_cast<size_t>(at) * 4, &value, 4);
    }
    // Appends `values` as one block (thread-safe); values past the capacity are dropped.
    void AppendRange(std::span<const uint32_t> values);

    // Copies the counter of `source` as a 32-bit value into `dest` at byte offset `destOffset`
    // (4-aligned, inside the buffer); throws std::invalid_argument otherwise.
    static void CopyCount(const ComputeBuffer& source, ComputeBuffer& dest, int destOffset);

private:
    void CheckLive(const char* what) const;
    void CheckView(size_t size) const;
    void CheckCopy(const char* what, size_t elementSize, size_t arraySize, int arrayStart, int bufferStart,
                   int count) const;

    int count_;
    int stride_;
    ComputeBufferType type_;
    std::vector<std::byte> bytes_;
    std::atomic<uint32_t> counter_{0};
};

}  // namespace Engine
