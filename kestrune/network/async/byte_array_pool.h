#pragma once
// The shared, thread-safe pool of byte arrays. Arrays come in power-of-two sizes; a rented
// array is at least as long as asked and goes back to the pool when its holder is destroyed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace Kestrune::Network::Async {

class ByteArrayPool;

// A rented array; move-only, returned to its pool on destruction or Return().
class PooledArray {
public:
    PooledArray() = default;
    PooledArray(PooledArray&& other) noexcept
        : pool_(std::exchange(other.pool_, nullptr)), data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)) {}
    PooledArray& operator=(PooledArray&& other) noexcept {
        if (this != &other) {
            Return();
            pool_ = std::exchange(other.pool_, nullptr);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    ~PooledArray() { Return(); }

    std::uint8_t* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return data_ == nullptr; }
    std::span<std::uint8_t> span() const noexcept { return {data_, size_}; }
    explicit operator bool() const noexcept { return data_ != nullptr; }
    void Return();

private:
    friend class ByteArrayPool;
    PooledArray(ByteArrayPool* pool, std::uint8_t* data, std::size_t size) : pool_(pool), data_(data), size_(size) {}

    ByteArrayPool* pool_ = nullptr;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

class ByteArrayPool {
public:
    static constexpr std::size_t MinimumArraySize = 16;
    static constexpr int BucketCount = 27;  // 16 B .. 1 GiB
    static constexpr std::size_t ArraysPerBucket = 64;

    ByteArrayPool() = default;
    ~ByteArrayPool();
    ByteArrayPool(const ByteArrayPool&) = delete;
    ByteArrayPool& operator=(const ByteArrayPool&) = delete;

    // The process-wide pool.
    static ByteArrayPool& Shared();

    // An array of at least `minimumLength` bytes (contents unspecified).
    PooledArray Rent(std::size_t minimumLength);

private:
    friend class PooledArray;
    void Give(std::uint8_t* data, std::size_t size);

    struct Bucket {
        std::mutex mutex;
        std::vector<std::uint8_t*> free;
    };
    std::array<Bucket, BucketCount> buckets_;
};

}  // namespace Kestrune::Network::Async
