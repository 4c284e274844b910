#pragma once
// Script holder of a data file: read as it is, or deciphered whole into a fixed-size memory stream.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kestrune/core/io/lua_stream.h"

namespace Kestrune::IO {

// Deciphers a whole file's bytes; none when deciphering failed (the cipher logs why).
using Decipher = std::function<std::optional<std::vector<uint8_t>>(std::span<const uint8_t>)>;

// The decipher used by LuaFileStream(path, true); KesCrypt.DeCrypt with the crypt settings' key and IV
// unless replaced.
void SetDefaultDecipher(Decipher decipher);

class LuaFileStream : public ILuaStream {
public:
    // No stream when no file exists at path. Throws IOError when the file cannot be read or
    // deciphered; the file is closed in every case.
    LuaFileStream(const std::string& path, bool decrypt);
    LuaFileStream(const std::string& path, bool decrypt, const Decipher& decipher);

    std::shared_ptr<Stream> GetStream() override;
    bool HasStream() const { return stream_ != nullptr; }

    void Close();  // does nothing without a stream
    void SeekBegin(int64_t pos);
    void SeekCurrent(int64_t pos);
    void SeekEnd(int64_t pos);
    int32_t Length();
    int32_t Position();
    void SetPosition(int32_t value);
    void SetLength(int32_t value);

private:
    Stream& Require();

    std::string path_;
    std::shared_ptr<Stream> stream_;
};

}  // namespace Kestrune::IO
