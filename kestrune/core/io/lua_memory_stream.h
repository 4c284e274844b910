#pragma once
// Script holder of an expandable memory stream, and the unread-bytes view scripts take from it.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kestrune/core/io/lua_stream.h"
#include "kestrune/core/io/memory_stream.h"

namespace Kestrune::IO {

class LuaMemoryStream : public ILuaStream {
public:
    // Empty expandable stream.
    LuaMemoryStream();
    // Expandable stream holding a copy of data (or of count bytes from offset), positioned at its end.
    explicit LuaMemoryStream(std::span<const uint8_t> data);
    LuaMemoryStream(std::span<const uint8_t> data, int32_t offset, int32_t count);

    std::shared_ptr<Stream> GetStream() override { return stream_; }
    const std::shared_ptr<MemoryStream>& GetMemoryStream() const { return stream_; }  // `MemoryStream`

    void Close();
    void SeekBegin(int64_t pos);
    void SeekCurrent(int64_t pos);
    void SeekEnd(int64_t pos);
    int32_t Length() const;
    int32_t Position() const;
    void SetPosition(int32_t value);
    void SetLength(int32_t value);
    void Write(std::span<const uint8_t> data, int32_t offset, int32_t count);

    // `buffer`: the whole internal array, including the spare capacity beyond Length.
    const std::vector<uint8_t>& Buffer() const;
    // `data`: a copy of the bytes from Position to Length; empty when Position is at or past Length.
    std::vector<uint8_t> Data() const;

    // n when n is 0 or a power of two, else the next power of two (2^32 at most, no overflow).
    static uint64_t nextPowerOf2(uint32_t n);
    // The array shared by all memory streams for OptimizeLuaMemoryStreamGetData; grows only.
    static const std::vector<uint8_t>& TempBuffer();

private:
    friend std::span<const uint8_t> OptimizeLuaMemoryStreamGetData(LuaMemoryStream* stream);
    std::shared_ptr<MemoryStream> stream_;
};

// The bytes from Position to Length without moving the position: a view of the stream's own array
// at position 0, else of the shared temporary array. Valid until the next call or write.
// Throws std::invalid_argument for a null stream ("attempt to index data on a nil value").
std::span<const uint8_t> OptimizeLuaMemoryStreamGetData(LuaMemoryStream* stream);

// Checks a slice of `size` bytes; throws std::out_of_range when offset or count leave it.
void CheckSlice(size_t size, int64_t offset, int64_t count);

}  // namespace Kestrune::IO
