/*
 * Implements a file stream directly on a POSIX descriptor, without a buffer of its own. The kernel
 * keeps the position, so reads, writes and seeks share it. A negative descriptor means closed, and
 * operations other than Close then throw.
 */
#include "kestrune/core/io/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace Kestrune::IO {

FileStream::FileStream(const std::string& path, Mode mode) : path_(path), mode_(mode) {
    // Create mode empties an existing file at once, and also opens it for reading.
    const int flags = mode == Mode::OpenRead ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC);
    do {
        fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) Fail("open");
}

FileStream::~FileStream() { Close(); }

// Call it straight after the failed system call, because the message is built from the current
// errno.
void FileStream::Fail(const char* what) const {
    throw IOError(fmt::format("Cannot {} \"{}\": {}", what, path_, std::strerror(errno)));
}

void FileStream::EnsureOpen() const {
    if (fd_ < 0) throw IOError("Cannot access a closed file.");
}

size_t FileStream::Read(uint8_t* dst, size_t count) {
    EnsureOpen();
    for (;;) {
        const ssize_t n = ::read(fd_, dst, count);
        // May be fewer bytes than asked for; 0 for a non-zero count means end of file.
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) Fail("read");
    }
}

void FileStream::Write(const uint8_t* src, size_t count) {
    EnsureOpen();
    if (mode_ != Mode::Create) throw IOError("Stream does not support writing.");
    while (count > 0) {
        const ssize_t n = ::write(fd_, src, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write");
        }
        // A write can be partial: if 4 of 10 bytes are taken, the loop goes on with the remaining
        // 6.
        src += n;
        count -= static_cast<size_t>(n);
    }
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
    EnsureOpen();
    // The origin is resolved to an absolute offset first, so lseek needs only SEEK_SET.
    const int64_t target = SeekTarget(offset, origin, Position(), Length());
    const off_t at = ::lseek(fd_, static_cast<off_t>(target), SEEK_SET);
    if (at < 0) Fail("seek in");
    return at;
}

int64_t FileStream::Length() const {
    EnsureOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail("query");
    return st.st_size;
}

int64_t FileStream::Position() const {
    EnsureOpen();
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) Fail("seek in");
    return at;
}

void FileStream::SetLength(int64_t length) {
    EnsureOpen();
    if (mode_ != Mode::Create) throw IOError("Stream does not support writing.");
    if (length < 0) throw IOError("Stream length must be non-negative.");
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) Fail("resize");
    // ftruncate leaves the position alone: at 100 in a file cut to 40, it is moved back to 40.
    if (Position() > length) ::lseek(fd_, static_cast<off_t>(length), SEEK_SET);
}

// Write has already handed its bytes to the kernel, so only the open check remains.
void FileStream::Flush() {
    EnsureOpen();
}

void FileStream::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    // Marks the stream closed, so a second Close or the destructor does not close a reused
    // descriptor number.
    fd_ = -1;
}

}  // namespace Kestrune::IO
