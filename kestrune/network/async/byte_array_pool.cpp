/*
 * Keeps returned byte arrays in free lists, one per power-of-two size, each under its own mutex.
 * Rent pops a list or allocates; PooledArray::Return hands the array to Give, which keeps it or
 * deletes it when the list is full.
 */
#include "kestrune/network/async/byte_array_pool.h"

#include <bit>
#include <new>

namespace Kestrune::Network::Async {

namespace {
int BucketOf(std::size_t size) {
    // Asking for 100 rounds up to 128, and 7 - 4 trailing zeros give bucket 3, where Rent gets 16
    // << 3 = 128 back. Sizes from 0 to 16 share bucket 0.
    std::size_t rounded = std::bit_ceil(size < ByteArrayPool::MinimumArraySize ? ByteArrayPool::MinimumArraySize : size);
    return std::countr_zero(rounded) - std::countr_zero(ByteArrayPool::MinimumArraySize);
}
}  // namespace

void PooledArray::Return() {
    if (data_) {
        if (pool_) {
            pool_->Give(data_, size_);
        } else {
            delete[] data_;
        }
    }
    pool_ = nullptr;
    data_ = nullptr;
    size_ = 0;
}

ByteArrayPool::~ByteArrayPool() {
    for (auto& bucket : buckets_) {
        for (auto* data : bucket.free) delete[] data;
    }
}

ByteArrayPool& ByteArrayPool::Shared() {
    static ByteArrayPool* pool = new ByteArrayPool();  // never destroyed: arrays may outlive statics
    return *pool;
}

PooledArray ByteArrayPool::Rent(std::size_t minimumLength) {
    int index = BucketOf(minimumLength);
    if (index >= BucketCount) throw std::bad_alloc();
    std::size_t size = MinimumArraySize << index;
    auto& bucket = buckets_[index];
    {
        std::lock_guard lock(bucket.mutex);
        if (!bucket.free.empty()) {
            auto* data = bucket.free.back();
            bucket.free.pop_back();
            return PooledArray(this, data, size);
        }
    }
    return PooledArray(this, new std::uint8_t[size], size);
}

void ByteArrayPool::Give(std::uint8_t* data, std::size_t size) {
    auto& bucket = buckets_[BucketOf(size)];
    {
        std::lock_guard lock(bucket.mutex);
        if (bucket.free.size() < ArraysPerBucket) {
            // Reserving the full limit at the first return means later push_backs never reallocate
            // under the lock.
            if (bucket.free.capacity() == 0) bucket.free.reserve(ArraysPerBucket);
            bucket.free.push_back(data);
            return;
        }
    }
    delete[] data;
}

}  // namespace Kestrune::Network::Async
