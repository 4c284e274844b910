/*
 * Decompresses a chunk stream either from memory to memory or from one file to another. The file
 * form reads the whole input, decodes it into a second buffer and only then lets ReplaceFile touch
 * the output path. System call failures become DecompressError with the path and the errno text,
 * and FileDescriptor closes its descriptor on every way out.
 */
#include "kestrune/core/compress/kes_compress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "kestrune/core/compress/chunk_stream.h"

namespace Kestrune::Compression {
namespace {

// Call this right after the failed system call, since a later call may overwrite errno.
std::string ErrnoText(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Setting the descriptor to -1 makes a second Close, or the destructor after it, do nothing
    // and return 0. A descriptor number may be reused once closed, so closing twice could hit
    // another file.
    int Close() {
        const int rc = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) throw DecompressError("Could not find file '" + path + "'");
        throw DecompressError(ErrnoText("Cannot open file", path));
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            throw DecompressError(ErrnoText("Cannot read file", path));
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

void WriteAll(int fd, const std::vector<uint8_t>& bytes, const std::string& path) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may accept fewer bytes than asked, so the loop resumes at the first unwritten
        // byte.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw DecompressError(ErrnoText("Cannot write file", path));
        }
        done += static_cast<size_t>(n);
    }
}

// Writes bytes to a temporary file beside path and renames it over path.
void ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path target(path);
    // For "dir/data.bin" the template is "dir/.data.bin.XXXXXX". It lies in the target's own
    // directory because rename does not work across file systems. mkstemp replaces the X's in
    // place, so temp then holds the real name.
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    std::string temp = (target.parent_path() / name).string();
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.get() < 0) throw DecompressError(ErrnoText("Cannot create file", temp));
    try {
        WriteAll(fd.get(), bytes, temp);
        struct stat existing {};
        // mkstemp creates the file for its owner only, so the permissions of the file being
        // replaced are carried over, or 0644 is used when there is none.
        const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
        // The data is flushed to disk before the rename gives it the final name. Closing
        // explicitly lets a close error stop the replacement.
        if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0 || fd.Close() != 0) {
            throw DecompressError(ErrnoText("Cannot write file", temp));
        }
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            throw DecompressError(ErrnoText("Cannot replace file", path));
        }
    } catch (...) {
        fd.Close();
        ::unlink(temp.c_str());
        throw;
    }
}

}  // namespace

std::vector<uint8_t> KesCompress::Decompress(std::span<const uint8_t> data) {
    std::vector<uint8_t> out;
    DecodeChunkStream(data, out);
    return out;
}

void KesCompress::Decompress(const std::string& inputPath, const std::string& outputPath) {
    try {
        const std::vector<uint8_t> input = ReadWholeFile(inputPath);
        std::vector<uint8_t> plain;
        DecodeChunkStream(input, plain);
        ReplaceFile(outputPath, plain);
    } catch (const std::bad_alloc&) {
        // Decoding reports its own memory failures as DecompressError; this catches those from
        // reading the input or building names.
        throw DecompressError("Not enough memory to decompress '" + inputPath + "'");
    }
}

}  // namespace Kestrune::Compression
