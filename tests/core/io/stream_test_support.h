#pragma once
// Test helpers: byte strings and a stream holder whose reads return one byte at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrune/core/io/lua_stream.h"
#include "kestrune/core/io/memory_stream.h"

namespace Kestrune::IO::Testing {

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

class TrickleStream : public MemoryStream {
public:
    using MemoryStream::MemoryStream;
    size_t Read(uint8_t* dst, size_t count) override { return MemoryStream::Read(dst, count ? 1 : 0); }
};

class TrickleHolder : public ILuaStream {
public:
    explicit TrickleHolder(std::vector<uint8_t> bytes) : stream_(std::make_shared<TrickleStream>(std::move(bytes))) {}
    std::shared_ptr<Stream> GetStream() override { return stream_; }

private:
    std::shared_ptr<TrickleStream> stream_;
};

}  // namespace Kestrune::IO::Testing
