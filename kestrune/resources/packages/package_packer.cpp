/*
 * Reads a package's table of paths and sizes and writes the bodies out as files. ReadEntries takes
 * the whole table through a Reader, checking counts, sizes and paths, and leaves the Reader at the
 * first body. Unpack reads the bodies in table order from that same position, so an entry cannot
 * be skipped without also consuming its bytes. Each body, decompressed on request, goes through
 * WriteReplacing; the package is deleted only after the last one.
 */
#include "kestrune/resources/packages/package_packer.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "kestrune/core/compress/kes_compress.h"
#include "kestrune/resources/packages/safe_path.h"

namespace Kestrune::Resource {
namespace fs = std::filesystem;

namespace {

// Sequential reader that knows the file size. Read refuses more bytes than remain, so offset_
// never passes size_ and Remaining cannot wrap below zero.
class Reader {
public:
    Reader(const std::string& path) : path_(path), in_(path, std::ios::binary) {
        if (!in_) throw PackageError("cannot open package \"" + path + "\"");
        std::error_code ec;
        size_ = fs::file_size(path, ec);
        if (ec) throw PackageError("cannot read package \"" + path + "\": " + ec.message());
    }
    uint64_t Remaining() const { return size_ - offset_; }
    void Read(void* out, size_t n) {
        if (n > Remaining() || !in_.read(static_cast<char*>(out), static_cast<std::streamsize>(n)))
            throw PackageError("package \"" + path_ + "\" is truncated");
        offset_ += n;
    }
    template <class T>
    T Value() {
        uint8_t bytes[sizeof(T)];
        Read(bytes, sizeof(T));
        T v = 0;
        // Built byte by byte, so the host's byte order does not matter: bytes 34 12 give 0x1234 as
        // uint16_t.
        for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
        return v;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::ifstream in_;
    uint64_t size_ = 0;
    uint64_t offset_ = 0;
};

std::vector<PackagePacker::PackageContentInfo> ReadEntries(Reader& reader) {
    reader.Value<uint32_t>();
    const auto count = static_cast<int32_t>(reader.Value<uint32_t>());
    if (count < 0) throw PackageError("package \"" + reader.Path() + "\" has a negative file count");
    std::vector<PackagePacker::PackageContentInfo> entries;
    // The count comes from the file, so at most 4096 slots are reserved ahead; a larger table
    // grows as its entries are really read.
    entries.reserve(static_cast<size_t>(std::min<int64_t>(count, 4096)));
    uint64_t bodies = 0;
    for (int32_t i = 0; i < count; ++i) {
        PackagePacker::PackageContentInfo info;
        info.Path.resize(reader.Value<uint16_t>());
        reader.Read(info.Path.data(), info.Path.size());
        info.Size = static_cast<int32_t>(reader.Value<uint32_t>());
        if (info.Size < 0)
            throw PackageError("package \"" + reader.Path() + "\": negative size of \"" + info.Path + "\"");
        if (!IsSafeRelativePath(info.Path))
            throw PackageError("package \"" + reader.Path() + "\": path \"" + info.Path + "\" leaves its folder");
        bodies += static_cast<uint64_t>(info.Size);
        entries.push_back(std::move(info));
    }
    // Checked before any file is written. The 64-bit sum cannot wrap, as the count and each size
    // are below 2^31; extra bytes after the bodies are accepted.
    if (bodies > reader.Remaining()) throw PackageError("package \"" + reader.Path() + "\" is truncated");
    return entries;
}

// The bytes go to "x.bin.unpacking" first and are then renamed to "x.bin", so a failed write does
// not leave a partial file under the target name. Both failure paths try to remove the temporary
// file.
void WriteReplacing(const fs::path& target, const std::vector<uint8_t>& bytes) {
    fs::path temp = target;
    temp += ".unpacking";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing first brings errors of buffered bytes into the stream state tested below.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw PackageError("cannot write \"" + target.string() + "\"");
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw PackageError("cannot write \"" + target.string() + "\": " + ec.message());
    }
}

}  // namespace

std::vector<PackagePacker::PackageContentInfo> PackagePacker::ReadTable(const std::string& packagePath) {
    Reader reader(packagePath);
    return ReadEntries(reader);
}

void PackagePacker::Unpack(const std::string& inputPath, const PackagePathResolver& resolver, bool compress,
                           bool removePack) {
    const std::string packagePath = resolver(inputPath, false);
    {
        Reader reader(packagePath);
        const auto entries = ReadEntries(reader);
        std::vector<uint8_t> body;
        for (const auto& entry : entries) {
            const fs::path folder = resolver("", true);
            const fs::path target = resolver(entry.Path, true);
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
            if (ec) throw PackageError("cannot create the folder of \"" + target.string() + "\": " + ec.message());
            // One buffer serves all entries; its size decides how far the Reader moves.
            body.resize(static_cast<size_t>(entry.Size));
            reader.Read(body.data(), body.size());
            if (compress) {
                try {
                    WriteReplacing(target, Compression::KesCompress::Decompress(body));
                } catch (const Compression::DecompressError& e) {
                    throw PackageError("cannot decompress \"" + entry.Path + "\" of \"" + packagePath + "\": " + e.what());
                }
            } else {
                WriteReplacing(target, body);
            }
        }
    }
    // The Reader's scope has ended, so the file is closed, and any exception above skips the
    // deletion.
    if (removePack) {
        std::error_code ec;
        fs::remove(packagePath, ec);
        if (ec) throw PackageError("cannot delete package \"" + packagePath + "\": " + ec.message());
    }
}

}  // namespace Kestrune::Resource
