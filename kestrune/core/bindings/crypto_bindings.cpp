/*
 * Makes encryption, decryption, RSA encryption and CRC-32 callable from scripts. Each class is
 * bound only when BeginBinding reports that it has no script members yet, so a second run on the
 * same registry adds nothing. The bound lambdas view script byte arrays as spans, call the C++
 * class, and copy any byte result back into script bytes.
 */
#include "kestrune/core/bindings/core_bindings.h"

#include <optional>

#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/crypto/crc.h"
#include "kestrune/core/crypto/kes_crypt.h"
#include "kestrune/core/crypto/rsa_cryptor.h"

namespace Kestrune::Bindings {
namespace {
using Engine::Script::Bind;
using Engine::Script::Bytes;
using namespace Kestrune::Cryptography;

// Serves all six script overloads: the flag picks the direction, and a missing key or iv is passed
// on as nullopt, leaving that case to KesCrypt. A nullopt result is returned as it is, not as an
// empty array.
std::optional<Bytes> Cipher(bool encipher, const Bytes& data, const std::optional<Bytes>& key, const std::optional<Bytes>& iv) {
    // These views borrow the memory of key and iv, which outlive the cipher call, so nothing is
    // copied on the way in.
    std::optional<ByteView> k, i;
    if (key) k = AsSpan(*key);
    if (iv) i = AsSpan(*iv);
    std::optional<Cryptography::Bytes> out = encipher ? KesCrypt::EnCrypt(AsSpan(data), k, i) : KesCrypt::DeCrypt(AsSpan(data), k, i);
    if (!out) return std::nullopt;
    // The script byte type and the cryptography one are separate names, so the result is rebuilt
    // from its range.
    return Bytes(out->begin(), out->end());
}

}  // namespace

void RegisterCryptoScriptBindings(Engine::TypeRegistry& registry) {
    if (BeginBinding<KesCrypt>(registry, "Kestrune.Cryptography.KesCrypt")) {
        // The same name is bound once per argument count: data alone, data with key, or data with
        // key and iv.
        Bind<KesCrypt>(registry, Engine::ScriptHolding::StaticOnly)
            .Static("EnCrypt", [](const Bytes& d) { return Cipher(true, d, std::nullopt, std::nullopt); })
            .Static("EnCrypt", [](const Bytes& d, const Bytes& k) { return Cipher(true, d, k, std::nullopt); })
            .Static("EnCrypt", [](const Bytes& d, const Bytes& k, const Bytes& iv) { return Cipher(true, d, k, iv); })
            .Static("DeCrypt", [](const Bytes& d) { return Cipher(false, d, std::nullopt, std::nullopt); })
            .Static("DeCrypt", [](const Bytes& d, const Bytes& k) { return Cipher(false, d, k, std::nullopt); })
            .Static("DeCrypt", [](const Bytes& d, const Bytes& k, const Bytes& iv) { return Cipher(false, d, k, iv); });
    }
    // An enumeration does not go through BeginBinding, so its presence in the registry is the
    // guard against binding it twice. It is bound before RSAPublicCryptor, whose Encrypt takes it
    // as a parameter.
    if (registry.Of<RSAPadding>() == nullptr) {
        registry.RegisterEnum<RSAPadding>("Kestrune.Cryptography.RSAPadding")
            .Value("OaepSHA1", RSAPadding::OaepSHA1)
            .Value("OaepSHA256", RSAPadding::OaepSHA256)
            .Value("OaepSHA384", RSAPadding::OaepSHA384)
            .Value("OaepSHA512", RSAPadding::OaepSHA512)
            .Value("Pkcs1", RSAPadding::Pkcs1);
        Engine::Script::BindEnum<RSAPadding>(registry);
    }
    if (BeginBinding<RSAPublicCryptor>(registry, "Kestrune.Cryptography.RSAPublicCryptor")) {
        Bind<RSAPublicCryptor>(registry)
            .Ctor([](int keySize, const std::string& modulus, const std::string& exponent) {
                // The object is created under shared ownership, unlike the static-only classes
                // here, which scripts never construct.
                return std::make_shared<RSAPublicCryptor>(static_cast<uint16_t>(keySize), modulus, exponent);
            })
            .Method("Encrypt", [](const RSAPublicCryptor& c, const Bytes& data, RSAPadding padding) {
                return ToBytes(c.Encrypt(AsSpan(data), padding));
            });
    }
    if (BeginBinding<Event::CRC>(registry, "Kestrune.Event.CRC")) {
        Bind<Event::CRC>(registry, Engine::ScriptHolding::StaticOnly)
            .Static("GetCrc32", [](uint32_t crc, const Bytes& buffer) { return Event::CRC::GetCrc32(crc, AsSpan(buffer)); });
    }
}

}  // namespace Kestrune::Bindings
