#pragma once
// In-memory byte stream: expandable (owns a growing array) or fixed-size over given bytes.
#include <cstdint>
#include <vector>

#include "kestrune/core/io/stream.h"

namespace Kestrune::IO {

class MemoryStream : public Stream {
public:
    // Largest length and position: positions are 32-bit on the script interface.
    static constexpr int64_t kMaxLength = 0x7FFFFFFF;

    // Empty expandable stream.
    MemoryStream() = default;
    // Fixed-size writable stream over `bytes`, positioned at 0; it cannot grow beyond them.
    explicit MemoryStream(std::vector<uint8_t> bytes);

    bool CanRead() const override { return open_; }
    bool CanWrite() const override { return open_; }
    size_t Read(uint8_t* dst, size_t count) override;
    void Write(const uint8_t* src, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Length() const override;
    int64_t Position() const override;
    void SetLength(int64_t length) override;
    void Close() override { open_ = false; }

    // The whole internal array, including the spare capacity beyond Length().
    const std::vector<uint8_t>& GetBuffer() const;
    bool Expandable() const { return expandable_; }

private:
    void EnsureOpen() const;
    void EnsureCapacity(int64_t needed);

    std::vector<uint8_t> buffer_;  // size() is the capacity
    int64_t length_ = 0;
    int64_t position_ = 0;
    bool expandable_ = true;
    bool open_ = true;
};

}  // namespace Kestrune::IO
