/*
 * Gives scripts a seekable stream over a file on disk, or over its deciphered contents held in
 * memory. The constructor does all the opening: a plain file stays open behind stream_, while an
 * enciphered one is read whole, closed and replaced by a MemoryStream. A missing file is no error
 * at that point; the seek, length and position calls go through Require, which throws then.
 */
#include "kestrune/core/io/lua_file_stream.h"

#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "kestrune/core/crypto/kes_crypt.h"
#include "kestrune/core/io/file_stream.h"
#include "kestrune/core/io/memory_stream.h"

namespace Kestrune::IO {
namespace {

Decipher& DefaultDecipher() {
    // A function-local static is built on first use, so SetDefaultDecipher finds it ready even
    // when called during static initialisation.
    static Decipher decipher = [](std::span<const uint8_t> data) { return Cryptography::KesCrypt::DeCrypt(data); };
    return decipher;
}

int32_t Narrow(int64_t value) {
    if (value > INT32_MAX) throw std::overflow_error("Stream position or length exceeds 2^31 - 1.");
    return static_cast<int32_t>(value);
}

bool FileExists(const std::string& path) {
    // With an error code, a failed status query does not throw; such a path counts as missing, and
    // so does a directory.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

void SetDefaultDecipher(Decipher decipher) { DefaultDecipher() = std::move(decipher); }

LuaFileStream::LuaFileStream(const std::string& path, bool decrypt)
    : LuaFileStream(path, decrypt, DefaultDecipher()) {}

LuaFileStream::LuaFileStream(const std::string& path, bool decrypt, const Decipher& decipher) : path_(path) {
    if (!FileExists(path)) return;
    auto file = std::make_shared<FileStream>(path, FileStream::Mode::OpenRead);
    if (!decrypt) {
        stream_ = std::move(file);
        return;
    }
    if (!decipher) throw IOError("No decipher is installed for data files.");
    const int64_t length = file->Length();
    // Checked before the vector is allocated; the bound is the longest content a MemoryStream
    // accepts.
    if (length > MemoryStream::kMaxLength) throw IOError(fmt::format("\"{}\" is too large to decipher.", path));
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    const size_t got = file->ReadFully(bytes.data(), bytes.size());
    file->Close();
    // ReadFully can return fewer bytes than Length promised, and trimming keeps the vector's zero
    // padding away from the decipher.
    bytes.resize(got);
    auto plain = decipher(bytes);
    if (!plain) throw IOError(fmt::format("Deciphering \"{}\" failed.", path));
    stream_ = std::make_shared<MemoryStream>(std::move(*plain));
}

Stream& LuaFileStream::Require() {
    if (!stream_) throw IOError(fmt::format("The file \"{}\" does not exist.", path_));
    return *stream_;
}

std::shared_ptr<Stream> LuaFileStream::GetStream() {
    Require();
    return stream_;
}

void LuaFileStream::Close() {
    // stream_ is closed but kept, so HasStream stays true and later calls reach the closed stream
    // instead of reporting a missing file.
    if (stream_) stream_->Close();
}

void LuaFileStream::SeekBegin(int64_t pos) { Require().Seek(pos, SeekOrigin::Begin); }
void LuaFileStream::SeekCurrent(int64_t pos) { Require().Seek(pos, SeekOrigin::Current); }
void LuaFileStream::SeekEnd(int64_t pos) { Require().Seek(pos, SeekOrigin::End); }
int32_t LuaFileStream::Length() { return Narrow(Require().Length()); }
int32_t LuaFileStream::Position() { return Narrow(Require().Position()); }

void LuaFileStream::SetPosition(int32_t value) {
    if (value < 0) throw std::out_of_range("Non-negative number required.");
    Require().SetPosition(value);
}

void LuaFileStream::SetLength(int32_t value) { Require().SetLength(value); }

}  // namespace Kestrune::IO
