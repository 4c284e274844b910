#pragma once
// The content cipher: AES-CBC with PKCS #7 padding; raw ciphertext with no header or stored IV.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Kestrune::Cryptography {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

class KesCrypt {
public:
    KesCrypt() = delete;

    // An omitted key or IV is taken from the crypt key provider (Base64 text, decoded on every call;
    // invalid Base64 throws std::invalid_argument). A cipher failure is logged as an error and
    // yields no result.
    static std::optional<Bytes> EnCrypt(ByteView data, std::optional<ByteView> encryptKey = std::nullopt,
                                        std::optional<ByteView> encryptIV = std::nullopt);
    static std::optional<Bytes> DeCrypt(ByteView data, std::optional<ByteView> encryptKey = std::nullopt,
                                        std::optional<ByteView> encryptIV = std::nullopt);
};

}  // namespace Kestrune::Cryptography
