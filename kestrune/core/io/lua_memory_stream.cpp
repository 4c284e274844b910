/*
 * Wraps a MemoryStream for scripts, narrowing its 64-bit positions to 32 bits and checking slices
 * before bytes are copied in. Unread bytes can be taken in two ways: Data returns a fresh copy,
 * while OptimizeLuaMemoryStreamGetData returns a view that avoids an allocation where it can. That
 * view may lie in one temporary array shared by every LuaMemoryStream, so it must be used up
 * before the next such call.
 */
#include "kestrune/core/io/lua_memory_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace Kestrune::IO {
namespace {

std::vector<uint8_t>& SharedTempBuffer() {
    static std::vector<uint8_t> buffer;
    return buffer;
}

int32_t Narrow(int64_t value) {
    if (value > INT32_MAX) throw std::overflow_error("Stream position or length exceeds 2^31 - 1.");
    return static_cast<int32_t>(value);
}

}  // namespace

void CheckSlice(size_t size, int64_t offset, int64_t count) {
    if (offset < 0 || count < 0) throw std::out_of_range("Non-negative number required.");
    // Both values are non-negative here, so the unsigned sum cannot wrap. For size 10, offset 6
    // with count 4 passes and count 5 throws; offset 10 with count 0 is allowed.
    if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > size)
        throw std::out_of_range("Offset and count exceed the bounds of the array.");
}

LuaMemoryStream::LuaMemoryStream() : stream_(std::make_shared<MemoryStream>()) {}

// Writing leaves the position at the end, so Data returns nothing until the caller seeks back.
LuaMemoryStream::LuaMemoryStream(std::span<const uint8_t> data) : LuaMemoryStream() {
    stream_->Write(data.data(), data.size());
}

LuaMemoryStream::LuaMemoryStream(std::span<const uint8_t> data, int32_t offset, int32_t count)
    : LuaMemoryStream() {
    CheckSlice(data.size(), offset, count);
    stream_->Write(data.data() + offset, static_cast<size_t>(count));
}

void LuaMemoryStream::Close() { stream_->Close(); }
void LuaMemoryStream::SeekBegin(int64_t pos) { stream_->Seek(pos, SeekOrigin::Begin); }
void LuaMemoryStream::SeekCurrent(int64_t pos) { stream_->Seek(pos, SeekOrigin::Current); }
void LuaMemoryStream::SeekEnd(int64_t pos) { stream_->Seek(pos, SeekOrigin::End); }
int32_t LuaMemoryStream::Length() const { return Narrow(stream_->Length()); }
int32_t LuaMemoryStream::Position() const { return Narrow(stream_->Position()); }

void LuaMemoryStream::SetPosition(int32_t value) {
    if (value < 0) throw std::out_of_range("Non-negative number required.");
    stream_->SetPosition(value);
}

void LuaMemoryStream::SetLength(int32_t value) { stream_->SetLength(value); }

void LuaMemoryStream::Write(std::span<const uint8_t> data, int32_t offset, int32_t count) {
    CheckSlice(data.size(), offset, count);
    stream_->Write(data.data() + offset, static_cast<size_t>(count));
}

const std::vector<uint8_t>& LuaMemoryStream::Buffer() const { return stream_->GetBuffer(); }

std::vector<uint8_t> LuaMemoryStream::Data() const {
    const int64_t pos = stream_->Position();
    const int64_t len = stream_->Length();
    if (pos >= len) return {};
    const auto& buf = stream_->GetBuffer();
    return {buf.begin() + pos, buf.begin() + len};
}

uint64_t LuaMemoryStream::nextPowerOf2(uint32_t n) {
    if (n == 0 || std::has_single_bit(n)) return n;
    // bit_width(300) is 9, giving 512. The shift is done in 64 bits because inputs above 2^31 give
    // 2^32.
    return uint64_t{1} << std::bit_width(n);
}

const std::vector<uint8_t>& LuaMemoryStream::TempBuffer() { return SharedTempBuffer(); }

std::span<const uint8_t> OptimizeLuaMemoryStreamGetData(LuaMemoryStream* stream) {
    if (!stream) throw std::invalid_argument("attempt to index data on a nil value");
    const MemoryStream& ms = *stream->stream_;
    const int64_t pos = ms.Position();
    const int64_t len = ms.Length();
    const auto& own = ms.GetBuffer();
    // At position 0 nothing is copied, but a later write that grows the stream can reallocate its
    // array and leave this view dangling.
    if (pos == 0) return {own.data(), static_cast<size_t>(len)};
    if (pos >= len) return {};
    const auto size = static_cast<size_t>(len - pos);
    auto& temp = SharedTempBuffer();
    // A new array replaces the old one, since its contents need not be kept; views into the old
    // array become invalid. With length 1000 and position 700, 300 bytes are needed and 512
    // allocated, so a following request for 400 reuses the array.
    if (temp.size() < size) {
        temp = std::vector<uint8_t>(LuaMemoryStream::nextPowerOf2(static_cast<uint32_t>(size)));
    }
    std::memcpy(temp.data(), own.data() + pos, size);
    // The view ends at size because the array may hold bytes from earlier calls beyond it.
    return {temp.data(), size};
}

}  // namespace Kestrune::IO
