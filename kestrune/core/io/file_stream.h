#pragma once
// File byte stream over a POSIX descriptor: opened for reading, or created (emptied) for writing.
#include <string>

#include "kestrune/core/io/stream.h"

namespace Kestrune::IO {

class FileStream : public Stream {
public:
    enum class Mode { OpenRead, Create };

    // Throws IOError with the system's reason when the file cannot be opened.
    FileStream(const std::string& path, Mode mode);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    bool CanRead() const override { return fd_ >= 0; }
    bool CanWrite() const override { return fd_ >= 0 && mode_ == Mode::Create; }
    size_t Read(uint8_t* dst, size_t count) override;
    void Write(const uint8_t* src, size_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Length() const override;
    int64_t Position() const override;
    void SetLength(int64_t length) override;
    void Flush() override;
    void Close() override;

    const std::string& Path() const { return path_; }

private:
    void EnsureOpen() const;
    [[noreturn]] void Fail(const char* what) const;

    std::string path_;
    Mode mode_;
    int fd_ = -1;
};

}  // namespace Kestrune::IO
