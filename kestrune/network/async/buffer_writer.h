#pragma once
// A sink that hands out writable memory and is told how much of it was filled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Kestrune::Network::Async {

class IBufferWriter {
public:
    virtual ~IBufferWriter() = default;
    // Writable memory of at least max(sizeHint, 1) bytes.
    virtual std::span<std::uint8_t> GetSpan(std::size_t sizeHint = 0) = 0;
    // `count` bytes of the last span were filled.
    virtual void Advance(std::size_t count) = 0;

    // Appends all of `bytes`.
    void Write(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            auto span = GetSpan(std::min<std::size_t>(bytes.size(), 4096));
            std::size_t n = std::min(span.size(), bytes.size());
            std::copy_n(bytes.data(), n, span.data());
            Advance(n);
            bytes = bytes.subspan(n);
        }
    }
};

}  // namespace Kestrune::Network::Async
