#pragma once
// Seekable byte stream shared by the script stream holders, readers and writers.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Kestrune::IO {

// An input/output failure (closed stream, unsupported operation, file error).
class IOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read that needed more bytes than the data held.
class EndOfStreamError : public IOError {
public:
    EndOfStreamError() : IOError("Unable to read beyond the end of the stream.") {}
};

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;

    virtual bool CanRead() const = 0;
    virtual bool CanWrite() const = 0;
    // Reads up to `count` bytes; fewer (0 at the end) when the data runs out or the source is slow.
    virtual size_t Read(uint8_t* dst, size_t count) = 0;
    // Writes all `count` bytes or throws.
    virtual void Write(const uint8_t* src, size_t count) = 0;
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Length() const = 0;
    virtual int64_t Position() const = 0;
    virtual void SetPosition(int64_t position) { Seek(position, SeekOrigin::Begin); }
    virtual void SetLength(int64_t length) = 0;
    virtual void Flush() {}
    virtual void Close() = 0;

    // Bytes between the position and the end; 0 when the position is past the end.
    int64_t Remaining() const;
    // Reads until `count` bytes arrived or the data ended; returns the number read.
    size_t ReadFully(uint8_t* dst, size_t count);
};

// Shared position arithmetic: the target of a seek, refused before the start.
int64_t SeekTarget(int64_t offset, SeekOrigin origin, int64_t position, int64_t length);

}  // namespace Kestrune::IO
